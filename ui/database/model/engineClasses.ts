// The instance variables each engine's data classes store, as the engines' own data files hold
// them. A form field over a key its engine's class lacks would write a value the game never reads,
// so the forms show such a field only when the item holds the key anyway.
import type { EngineType } from "../../foundation/model";
import type { DatabaseTab } from "./databaseTabs";

export type ClassEngine = "xp" | "vx" | "vxace";

/** The database tabs whose items are one engine class with a table form. */
export type ClassTab = "Actors" | "Classes" | "Skills" | "Items" | "Weapons" | "Armors" | "Enemies" | "States";

const keys = (text: string): ReadonlySet<string> => new Set(text.trim().split(/\s+/));

const VX_USABLE = `scope occasion speed animation_id common_event_id base_damage variance atk_f spi_f
  physical_attack damage_to_mp absorb_damage ignore_defense element_set plus_state_set minus_state_set`;
const ACE_BASE = "id name icon_index description features note";
const ACE_USABLE = `${ACE_BASE} scope occasion speed animation_id success_rate repeats tp_gain hit_type
  damage effects`;

const CLASS_KEYS: Readonly<Record<ClassEngine, Readonly<Record<ClassTab, ReadonlySet<string>>>>> = {
  xp: {
    Actors: keys(`id name class_id initial_level final_level exp_basis exp_inflation character_name
      character_hue battler_name battler_hue parameters weapon_id armor1_id armor2_id armor3_id armor4_id
      weapon_fix armor1_fix armor2_fix armor3_fix armor4_fix`),
    Classes: keys("id name position weapon_set armor_set element_ranks state_ranks learnings"),
    Skills: keys(`id name icon_name description element_set scope occasion animation1_id animation2_id menu_se
      common_event_id sp_cost power atk_f eva_f str_f dex_f agi_f int_f hit pdef_f mdef_f variance
      plus_state_set minus_state_set`),
    Items: keys(`id name icon_name description scope occasion animation1_id animation2_id menu_se
      common_event_id price consumable parameter_type parameter_points recover_hp_rate recover_hp
      recover_sp_rate recover_sp hit pdef_f mdef_f variance element_set plus_state_set minus_state_set`),
    Weapons: keys(`id name icon_name description animation1_id animation2_id price atk pdef mdef str_plus
      dex_plus agi_plus int_plus element_set plus_state_set minus_state_set`),
    Armors: keys(`id name icon_name description kind auto_state_id price pdef mdef eva str_plus dex_plus
      agi_plus int_plus guard_element_set guard_state_set`),
    Enemies: keys(`id name battler_name battler_hue maxhp maxsp str dex agi int atk pdef mdef eva
      animation1_id animation2_id element_ranks state_ranks actions exp gold item_id weapon_id armor_id
      treasure_prob`),
    States: keys(`id name animation_id restriction nonresistance zero_hp cant_get_exp cant_evade slip_damage
      rating hit_rate maxhp_rate maxsp_rate str_rate dex_rate agi_rate int_rate atk_rate pdef_rate mdef_rate
      eva battle_only hold_turn auto_release_prob shock_release_prob guard_element_set plus_state_set
      minus_state_set`),
  },
  vx: {
    Actors: keys(`id name class_id initial_level exp_basis exp_inflation character_name character_index
      face_name face_index parameters weapon_id armor1_id armor2_id armor3_id armor4_id two_swords_style
      fix_equipment auto_battle super_guard pharmacology critical_bonus`),
    Classes: keys(`id name position weapon_set armor_set element_ranks state_ranks learnings skill_name_valid
      skill_name`),
    Skills: keys(`id name icon_index description note ${VX_USABLE} mp_cost hit message1 message2`),
    Items: keys(`id name icon_index description note ${VX_USABLE} price consumable hp_recovery_rate
      hp_recovery mp_recovery_rate mp_recovery parameter_type parameter_points`),
    Weapons: keys(`id name icon_index description note animation_id price hit atk def spi agi two_handed
      fast_attack dual_attack critical_bonus element_set state_set`),
    Armors: keys(`id name icon_index description note kind price eva atk def spi agi prevent_critical
      half_mp_cost double_exp_gain auto_hp_recover element_set state_set`),
    Enemies: keys(`id name battler_name battler_hue maxhp maxmp atk def spi agi hit eva exp gold drop_item1
      drop_item2 levitate has_critical element_ranks state_ranks actions note`),
    States: keys(`id name icon_index restriction priority atk_rate def_rate spi_rate agi_rate nonresistance
      offset_by_opposite slip_damage reduce_hit_ratio battle_only release_by_damage hold_turn
      auto_release_prob message1 message2 message3 message4 element_set state_set note`),
  },
  vxace: {
    Actors: keys(`${ACE_BASE} nickname class_id initial_level max_level character_name character_index
      face_name face_index equips`),
    Classes: keys(`${ACE_BASE} exp_params params learnings`),
    Skills: keys(`${ACE_USABLE} stype_id mp_cost tp_cost message1 message2 required_wtype_id1
      required_wtype_id2`),
    Items: keys(`${ACE_USABLE} itype_id price consumable`),
    Weapons: keys(`${ACE_BASE} price etype_id params wtype_id animation_id`),
    Armors: keys(`${ACE_BASE} price etype_id params atype_id`),
    Enemies: keys(`${ACE_BASE} battler_name battler_hue params exp gold drop_items actions`),
    States: keys(`${ACE_BASE} restriction priority remove_at_battle_end remove_by_restriction
      auto_removal_timing min_turns max_turns remove_by_damage chance_by_damage remove_by_walking
      steps_to_remove message1 message2 message3 message4`),
  },
};

// Only the keys the System screen's engine-bound fields edit: the rest every engine stores.
const SYSTEM_KEYS: Readonly<Record<ClassEngine, ReadonlySet<string>>> = {
  xp: keys("windowskin_name title_name gameover_name battle_transition words"),
  vx: keys("game_title terms"),
  vxace: keys(`game_title currency_unit terms title1_name title2_name window_tone opt_draw_title opt_use_midi
    opt_transparent opt_followers opt_slip_death opt_floor_death opt_display_tp opt_extra_exp`),
};

function classEngine(engine: EngineType): ClassEngine | null {
  return engine === "unknown" ? null : engine;
}

function isClassTab(tab: DatabaseTab): tab is ClassTab {
  return tab in CLASS_KEYS.xp;
}

/**
 * Whether the engine's class of the tab's items stores the key. An unknown engine, and a tab
 * without a class list, count as storing every key.
 */
export function classStoresKey(engine: EngineType, tab: DatabaseTab, key: string): boolean {
  const known = classEngine(engine);
  if (known === null || !isClassTab(tab)) return true;
  return CLASS_KEYS[known][tab].has(key);
}

/**
 * Whether the System screen shows the field over one of the keys that only some engines store:
 * where the engine's System stores it, or where System.yaml holds it anyway.
 */
export function systemShowsKey(engine: EngineType, system: Record<string, unknown>, key: string): boolean {
  const known = classEngine(engine);
  return known === null || SYSTEM_KEYS[known].has(key) || key in system;
}
