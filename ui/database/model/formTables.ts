// The fields of the actor, class, skill, item, weapon, armor, enemy and state forms.
import type { ClassTab } from "./engineClasses";
import { num, select, toggle, type FieldSpec, type SectionSpec } from "./fieldSpecs";
import {
  armorKindOptions,
  CLASS_POSITION_OPTIONS,
  equipSlotOptions,
  OCCASION_OPTIONS,
  parameterTypeOptions,
  restrictionOptions,
  scopeOptions,
  weaponTypeOptions,
} from "./options";
import type { DatabaseTab } from "./databaseTabs";

const VX = { side: "vx" } as const;
const XP = { side: "xp" } as const;
const PERCENT = { unit: "%" } as const;
const DEGREES = { unit: "°" } as const;

const xpAnimations = (): FieldSpec[] => [
  num("animation1_id", "animation1Id", 0, 999, 0, XP),
  num("animation2_id", "animation2Id", 0, 999, 0, XP),
];
const vxAnimation = (): FieldSpec => num("animation_id", "animationId", 0, 999, 0, VX);

// VX Ace keeps the stats of weapons, armors and enemies in `params`: Max HP, Max MP, ATK, DEF,
// MAT, MDF, AGI, LUK.
const PARAM = { mhp: 0, mmp: 1, atk: 2, def: 3, mat: 4, mdf: 5, agi: 6, luk: 7 } as const;
const inParams = (name: keyof typeof PARAM) => ({ ace: { key: "params", index: PARAM[name] } });
type InParams = ReturnType<typeof inParams>;
const aceStat = (name: keyof typeof PARAM, min: number, max: number) =>
  num("params", name === "mhp" ? "maxhp" : name === "mmp" ? "maxmp" : name, min, max, 0, {
    side: "vxace",
    ...inParams(name),
  });
// The three VX Ace stats that VX has no field for, where VX shows SPI.
const aceMagicStats = (min: number): FieldSpec[] =>
  (["mat", "mdf", "luk"] as const).map((name) => aceStat(name, min, 9999));
// What VX Ace equipment adds to Max HP and Max MP, which VX equipment cannot change.
const aceEquipmentPools = (): FieldSpec[] => [aceStat("mhp", -9999, 9999), aceStat("mmp", -9999, 9999)];
const ACE = { side: "vxace" } as const;
// An actor's initial weapon and armors are `equips` 0 to 4 on VX Ace.
const equip = (key: string, label: string, index: number) =>
  num(key, label, 0, 999, 0, { ace: { key: "equips", index } });

const ACTOR_SECTIONS: SectionSpec[] = [
  {
    title: "database.generalAttributes",
    fields: [
      num("class_id", "classId", 1, 99, 1),
      num("critical_bonus", "criticalBonus", 0, 100, 0, { ...PERCENT, ...VX }),
      num("initial_level", "initialLevel", 1, 99, 1),
      num("final_level", "finalLevel", 1, 99, 99, XP),
      num("max_level", "maxLevel", 1, 99, 99, VX),
      num("exp_basis", "expBasis", 1, 999, 30),
      num("exp_inflation", "expInflation", 1, 999, 30),
      toggle("two_swords_style", "twoSwordsStyle", "vx"),
      toggle("fix_equipment", "fixEquipment", "vx"),
      toggle("auto_battle", "autoBattle", "vx"),
      toggle("super_guard", "superGuard", "vx"),
    ],
  },
  {
    title: "database.equipLocks",
    side: "xp",
    fields: [
      toggle("weapon_fix", "weaponFix"),
      toggle("armor1_fix", "armor1Fix"),
      toggle("armor2_fix", "armor2Fix"),
      toggle("armor3_fix", "armor3Fix"),
      toggle("armor4_fix", "armor4Fix"),
    ],
  },
  {
    title: "database.graphicsAndAppearance",
    fields: [
      { kind: "character", key: "character_name", label: "database.characterName" },
      num("character_hue", "characterHue", 0, 360, 0, { ...DEGREES, ...XP }),
      {
        kind: "characterIndex",
        key: "character_index",
        label: "database.characterIndex",
        min: 0,
        max: 7,
        def: 0,
        side: "vx",
      },
      { kind: "asset", key: "battler_name", label: "database.battlerGraphic", assetType: "battler", side: "xp" },
      num("battler_hue", "battlerHue", 0, 360, 0, { ...DEGREES, ...XP }),
      { kind: "asset", key: "face_name", label: "database.faceName", assetType: "face", side: "vx" },
      num("face_index", "faceIndex", 0, 7, 0, VX),
    ],
  },
  {
    title: "database.initialEquipment",
    fields: [
      equip("weapon_id", "weaponId", 0),
      equip("armor1_id", "armor1Id", 1),
      equip("armor2_id", "armor2Id", 2),
      equip("armor3_id", "armor3Id", 3),
      equip("armor4_id", "armor4Id", 4),
    ],
  },
];

const CLASS_SECTIONS: SectionSpec[] = [
  {
    title: "database.generalAttributes",
    fields: [
      select("position", "position", () => CLASS_POSITION_OPTIONS),
      { kind: "text", key: "skill_name", label: "database.skillName", placeholder: "database.skillNamePlaceholder" },
      toggle("skill_name_valid", "skillNameValid"),
    ],
  },
];

const SKILL_SECTIONS: SectionSpec[] = [
  {
    title: "database.generalAttributes",
    fields: [
      num({ xp: "sp_cost", vx: "mp_cost" }, { xp: "spCost", vx: "mpCost" }, 0, 9999, 0),
      select("scope", "scope", scopeOptions),
      select("occasion", "occasion", () => OCCASION_OPTIONS),
      num("speed", "speedModifier", -999, 999, 0, VX),
      ...xpAnimations(),
      vxAnimation(),
      num("common_event_id", "commonEventId", 0, 999, 0),
    ],
  },
  {
    title: "database.combatStats",
    fields: [
      num({ xp: "power", vx: "base_damage" }, { xp: "power", vx: "baseDamage" }, -9999, 9999, 0),
      num("variance", "variance", 0, 100, 20, PERCENT),
      num("atk_f", "atkF", 0, 1000, 0),
      num("str_f", "strF", 0, 1000, 0, XP),
      num("dex_f", "dexF", 0, 1000, 0, XP),
      num("int_f", "intF", 0, 1000, 0, XP),
      num("pdef_f", "pdefF", 0, 1000, 0, XP),
      num("mdef_f", "mdefF", 0, 1000, 0, XP),
      num("spi_f", "spiF", 0, 1000, 0, VX),
      num("hit", "hit", 0, 100, 100, { ...PERCENT, ace: { key: "success_rate" } }),
      toggle("physical_attack", "physicalAttack"),
      toggle("ignore_defense", "ignoreDefense"),
    ],
  },
];

const ITEM_SECTIONS: SectionSpec[] = [
  {
    title: "database.generalAttributes",
    fields: [
      num("price", "priceGold", 0, 999999, 0),
      select("occasion", "occasion", () => OCCASION_OPTIONS),
      select("scope", "scope", scopeOptions),
      num("speed", "speedModifier", -999, 999, 0, VX),
      ...xpAnimations(),
      vxAnimation(),
      num("common_event_id", "commonEventId", 0, 999, 0),
      toggle("consumable", "consumable"),
    ],
  },
  {
    title: "database.growthAndEffects",
    fields: [
      num({ xp: "recover_hp_rate", vx: "hp_recovery_rate" }, "hpRecoveryRate", -100, 100, 0, PERCENT),
      num({ xp: "recover_hp", vx: "hp_recovery" }, "hpRecoveryFlat", -99999, 99999, 0),
      num(
        { xp: "recover_sp_rate", vx: "mp_recovery_rate" },
        { xp: "spRecoveryRate", vx: "mpRecoveryRate" },
        -100,
        100,
        0,
        PERCENT,
      ),
      num({ xp: "recover_sp", vx: "mp_recovery" }, { xp: "spRecoveryFlat", vx: "mpRecoveryFlat" }, -9999, 9999, 0),
      select("parameter_type", "parameterType", parameterTypeOptions),
      num("parameter_points", "parameterPoints", 0, 999, 0),
      num("pdef_f", "pdefF", 0, 999, 0, XP),
      num("mdef_f", "mdefF", 0, 999, 0, XP),
      num("base_damage", "baseDamage", -9999, 9999, 0, VX),
      num("variance", "variance", 0, 100, 20, PERCENT),
    ],
  },
];

const stat = (key: string, label: string, side?: "xp" | "vx", ace?: InParams) =>
  num(key, label, -999, 9999, 0, { ...(side ? { side } : {}), ...ace });

const WEAPON_SECTIONS: SectionSpec[] = [
  {
    title: "database.combatStats",
    fields: [
      ...aceEquipmentPools(),
      stat("atk", "atk", undefined, inParams("atk")),
      stat("pdef", "pdef", "xp"),
      stat("mdef", "mdef", "xp"),
      stat("str_plus", "strPlus", "xp"),
      stat("dex_plus", "dexPlus", "xp"),
      stat("agi_plus", "agiPlus", "xp"),
      stat("int_plus", "intPlus", "xp"),
      stat("def", "def", "vx", inParams("def")),
      stat("spi", "spi", "vx"),
      ...aceMagicStats(-999),
      stat("agi", "agi", "vx", inParams("agi")),
      num("hit", "hit", 0, 100, 95, { ...PERCENT, ...VX }),
      num("critical_bonus", "criticalBonus", 0, 100, 0, { ...PERCENT, ...VX }),
    ],
  },
  {
    title: "database.generalAttributes",
    fields: [
      select("wtype_id", "weaponType", weaponTypeOptions, 0, ACE),
      num("price", "priceGold", 0, 999999, 0),
      ...xpAnimations(),
      vxAnimation(),
      toggle("two_handed", "twoHanded", "vx"),
      toggle("fast_attack", "fastAttack", "vx"),
      toggle("dual_attack", "dualAttack", "vx"),
    ],
  },
];

const ARMOR_SECTIONS: SectionSpec[] = [
  {
    title: "database.combatStats",
    fields: [
      // VX Ace keeps VX's kind as two choices: the armor type among the game's, and the slot.
      select("kind", "armorKind", armorKindOptions, 0, { ace: { key: "atype_id" } }),
      select("etype_id", "equipSlot", equipSlotOptions, 1, ACE),
      num("price", "priceGold", 0, 999999, 0),
      ...aceEquipmentPools(),
      num({ xp: "pdef", vx: "def" }, { xp: "pdef", vx: "def" }, -999, 9999, 0, inParams("def")),
      stat("mdef", "mdef"),
      num("eva", "eva", -100, 100, 0, PERCENT),
      stat("str_plus", "strPlus", "xp"),
      stat("dex_plus", "dexPlus", "xp"),
      stat("agi_plus", "agiPlus", "xp"),
      stat("int_plus", "intPlus", "xp"),
      stat("atk", "atk", "vx", inParams("atk")),
      stat("spi", "spi", "vx"),
      ...aceMagicStats(-999),
      stat("agi", "agi", "vx", inParams("agi")),
    ],
  },
  {
    title: "database.equipmentFeatures",
    fields: [
      num("auto_state_id", "autoStateId", 0, 999, 0, XP),
      toggle("auto_hp_recover", "autoHpRecover", "vx"),
      toggle("half_mp_cost", "halfMpCost", "vx"),
      toggle("double_exp_gain", "doubleExpGain", "vx"),
      toggle("prevent_critical", "preventCritical", "vx"),
    ],
  },
];

const enemyStat = (key: string, side: "xp" | "vx", ace?: InParams) => num(key, key, 0, 9999, 0, { side, ...ace });

const ENEMY_SECTIONS: SectionSpec[] = [
  {
    title: "database.combatStats",
    fields: [
      num("maxhp", "maxhp", 1, 9999999, 1, inParams("mhp")),
      num("maxsp", "maxsp", 0, 99999, 0, XP),
      num("maxmp", "maxmp", 0, 99999, 0, { ...VX, ...inParams("mmp") }),
      ...["str", "dex", "agi", "int", "atk", "pdef", "mdef"].map((key) => enemyStat(key, "xp")),
      num("eva", "eva", 0, 1000, 0, { ...PERCENT, ...XP }),
      ...xpAnimations(),
      enemyStat("atk", "vx", inParams("atk")),
      enemyStat("def", "vx", inParams("def")),
      enemyStat("spi", "vx"),
      ...aceMagicStats(0),
      enemyStat("agi", "vx", inParams("agi")),
      num("hit", "hit", 0, 1000, 95, { ...PERCENT, ...VX }),
      num("eva", "eva", 0, 1000, 5, { ...PERCENT, ...VX }),
    ],
  },
  {
    title: "database.rewards",
    fields: [
      num("exp", "exp", 0, 9999999, 0),
      num("gold", "gold", 0, 9999999, 0),
      { kind: "asset", key: "battler_name", label: "database.battlerName", assetType: "battler" },
      num("battler_hue", "battlerHue", 0, 360, 0, DEGREES),
      toggle("has_critical", "hasCritical", "vx"),
      toggle("levitate", "levitate", "vx"),
    ],
  },
  {
    title: "database.rewards",
    side: "xp",
    fields: [
      num("treasure_prob", "treasureProb", 0, 100, 0, PERCENT),
      num("item_id", "dropItemId", 0, 9999, 0),
      num("weapon_id", "dropWeaponId", 0, 9999, 0),
      num("armor_id", "dropArmorId", 0, 9999, 0),
    ],
  },
];

const STATE_SECTIONS: SectionSpec[] = [
  {
    title: "database.stateConditions",
    fields: [
      num("priority", "priority", 0, 100, 50),
      select("restriction", "restriction", restrictionOptions),
      num("hold_turn", "holdTurn", 0, 99, 0),
      num("auto_release_prob", "autoReleaseProb", 0, 100, 0, PERCENT),
      toggle("release_by_damage", "releaseByDamage", undefined, { key: "remove_by_damage" }),
      toggle("battle_only", "battleOnly", undefined, { key: "remove_at_battle_end" }),
      toggle("slip_damage", "slipDamage"),
      toggle("reduce_hit_ratio", "reduceHitRatio"),
    ],
  },
  {
    title: "database.statModifiers",
    fields: [
      num("atk_rate", "atkRate", 0, 1000, 100, PERCENT),
      num("def_rate", "defRate", 0, 1000, 100, PERCENT),
      num("spi_rate", "spiRate", 0, 1000, 100, PERCENT),
      num("agi_rate", "agiRate", 0, 1000, 100, PERCENT),
    ],
  },
];

export const TABLE_SECTIONS: Readonly<Record<ClassTab, readonly SectionSpec[]>> = {
  Actors: ACTOR_SECTIONS,
  Classes: CLASS_SECTIONS,
  Skills: SKILL_SECTIONS,
  Items: ITEM_SECTIONS,
  Weapons: WEAPON_SECTIONS,
  Armors: ARMOR_SECTIONS,
  Enemies: ENEMY_SECTIONS,
  States: STATE_SECTIONS,
};

/** The table of the tab's form; none for the tabs whose forms are drawn otherwise. */
export function tableSections(tab: DatabaseTab): readonly SectionSpec[] {
  return tab in TABLE_SECTIONS ? TABLE_SECTIONS[tab as ClassTab] : [];
}
