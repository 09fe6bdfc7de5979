// Where the Maps tab is asked to go: a map, and an event's page on it, with its editor or without.

export interface MapNavigationTarget {
  mapFile: string;
  eventId?: number;
  pageIndex?: number;
  openEditor: boolean;
}
