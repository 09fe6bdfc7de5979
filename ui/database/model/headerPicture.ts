// Which picture the item header shows, and which key a new choice sets.
import type { EngineType, PlainRecord } from "../../foundation/model";
import type { DatabaseTab } from "./databaseTabs";

const XP_ICON_FILE_TABS: readonly DatabaseTab[] = ["Items", "Weapons", "Armors", "Skills", "States"];

export type HeaderPicture =
  | { kind: "iconFile"; name: string }
  | { kind: "icon"; index: number }
  | { kind: "character"; name: string; index: number; hue: number }
  | { kind: "battler"; name: string; hue: number }
  | { kind: "animation"; name: string; hue: number; nameKey: "animation_name" | "animation1_name" }
  | { kind: "symbol"; symbol: "troop" | "tileset" | "item" };

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function whole(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

export function headerPicture(type: DatabaseTab, item: PlainRecord, engine: EngineType): HeaderPicture {
  const xp = engine === "xp";
  if (xp && XP_ICON_FILE_TABS.includes(type)) return { kind: "iconFile", name: text(item.icon_name) };
  if ("icon_index" in item) return { kind: "icon", index: whole(item.icon_index) };
  if (type === "Actors") {
    return {
      kind: "character",
      name: text(item.character_name),
      index: whole(item.character_index),
      hue: whole(item.character_hue),
    };
  }
  if (type === "Enemies") return { kind: "battler", name: text(item.battler_name), hue: whole(item.battler_hue) };
  if (type === "Animations") {
    return xp
      ? {
          kind: "animation",
          name: text(item.animation_name),
          hue: whole(item.animation_hue),
          nameKey: "animation_name",
        }
      : {
          kind: "animation",
          name: text(item.animation1_name),
          hue: whole(item.animation1_hue),
          nameKey: "animation1_name",
        };
  }
  if (type === "Troops") return { kind: "symbol", symbol: "troop" };
  if (type === "Tilesets") return { kind: "symbol", symbol: "tileset" };
  return { kind: "symbol", symbol: "item" };
}

/** The key whose binary storage makes the picture read-only. */
export function pictureKey(picture: HeaderPicture): string | null {
  switch (picture.kind) {
    case "iconFile":
      return "icon_name";
    case "icon":
      return "icon_index";
    case "character":
      return "character_name";
    case "battler":
      return "battler_name";
    case "animation":
      return picture.nameKey;
    case "symbol":
      return null;
  }
}

/** The project file a battler or animation picture reads (the host finds the extension). */
export function pictureFile(picture: HeaderPicture): string | null {
  if (picture.kind === "battler" && picture.name !== "") return `Graphics/Battlers/${picture.name}`;
  if (picture.kind === "animation" && picture.name !== "") return `Graphics/Animations/${picture.name}`;
  return null;
}
