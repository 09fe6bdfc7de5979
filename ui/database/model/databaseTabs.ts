// The database's tabs: one per list file the database editor shows.

export const DATABASE_TABS = [
  "Items",
  "Weapons",
  "Armors",
  "Actors",
  "Classes",
  "Skills",
  "Enemies",
  "Troops",
  "States",
  "Animations",
  "Tilesets",
] as const;

export type DatabaseTab = (typeof DATABASE_TABS)[number];
