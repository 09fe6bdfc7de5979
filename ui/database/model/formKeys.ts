import type { DatabaseTab } from "./databaseTabs";
// The keys each type's form handles (or knowingly leaves alone); the rest of an item's plain
// fields are offered under Other Properties.

const BASE_FORM_KEYS: ReadonlySet<string> = new Set([
  "id",
  "name",
  "icon_index",
  "icon_name",
  "description",
  "note",
  "element_ranks",
  "state_ranks",
  "element_set",
  "state_set",
  "plus_state_set",
  "minus_state_set",
  "guard_element_set",
  "guard_state_set",
  "actions",
  "drop_item1",
  "drop_item2",
  "learnings",
  "parameters",
]);

const keys = (text: string): ReadonlySet<string> => new Set(text.trim().split(/\s+/));

const FORM_KEYS_BY_TYPE: Readonly<Record<DatabaseTab, ReadonlySet<string>>> = {
  Enemies: keys(`maxhp maxmp maxsp atk def pdef mdef spi str dex int agi hit eva exp gold battler_name
    battler_hue has_critical levitate item_id weapon_id armor_id treasure_prob`),
  Items: keys(`price consumable occasion scope speed animation_id animation1_id animation2_id
    common_event_id hp_recovery_rate hp_recovery recover_hp_rate recover_hp mp_recovery_rate mp_recovery
    recover_sp_rate recover_sp parameter_type parameter_points base_damage variance atk_f spi_f pdef_f
    mdef_f physical_attack damage_to_mp absorb_damage ignore_defense menu_se`),
  Weapons: keys(`atk def pdef mdef spi agi str_plus dex_plus agi_plus int_plus hit critical_bonus price
    animation_id animation1_id animation2_id two_handed fast_attack dual_attack`),
  Armors: keys(`kind price def pdef mdef atk spi agi eva str_plus dex_plus agi_plus int_plus auto_state_id
    auto_hp_recover half_mp_cost double_exp_gain prevent_critical`),
  Skills: keys(`mp_cost sp_cost power scope occasion speed animation_id animation1_id animation2_id
    common_event_id base_damage variance atk_f spi_f str_f dex_f int_f pdef_f mdef_f hit physical_attack
    damage_to_mp absorb_damage ignore_defense message1 message2 menu_se`),
  Actors: keys(`class_id initial_level max_level final_level critical_bonus character_name character_index
    character_hue face_name face_index battler_name battler_hue weapon_id armor1_id armor2_id armor3_id
    armor4_id weapon_fix armor1_fix armor2_fix armor3_fix armor4_fix two_swords_style fix_equipment
    auto_battle super_guard pharmacology exp_basis exp_inflation`),
  States: keys(`priority rating restriction hold_turn auto_release_prob release_by_damage battle_only
    slip_damage reduce_hit_ratio nonresistance zero_hp cant_get_exp cant_evade maxhp_rate maxsp_rate
    str_rate dex_rate int_rate atk_rate def_rate pdef_rate mdef_rate spi_rate agi_rate eva_rate message1
    message2 message3 message4`),
  Classes: keys("position skill_name skill_name_valid"),
  Animations: keys(`animation_name animation_hue animation1_name animation1_hue animation2_name
    animation2_hue position frame_max frames timings`),
  Troops: keys("members pages"),
  Tilesets: keys(`mode tileset_names flags tileset_name autotile_names panorama_name panorama_hue fog_name
    fog_hue fog_opacity fog_blend_type fog_zoom fog_sx fog_sy battleback_name passages priorities
    terrain_tags`),
};

export type OtherValue = string | number | boolean;

/**
 * The item's remaining plain fields, in its key order: texts, numbers and booleans only, and none
 * that a shown field of the form edits.
 */
export function otherPropertyEntries(
  item: Record<string, unknown>,
  type: DatabaseTab,
  edited: ReadonlySet<string> = new Set(),
): [string, OtherValue][] {
  const handled = FORM_KEYS_BY_TYPE[type];
  const entries: [string, OtherValue][] = [];
  for (const [key, value] of Object.entries(item)) {
    if (BASE_FORM_KEYS.has(key) || handled?.has(key) || edited.has(key)) continue;
    if (typeof value === "string" || typeof value === "number" || typeof value === "boolean")
      entries.push([key, value]);
  }
  return entries;
}
