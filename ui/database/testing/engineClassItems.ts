// Items as each engine's own data files hold them: every instance variable of the class, numbers
// where the value is plain, lists for VX Ace's `params` and `equips`.
import type { RoundTripTab } from "./roundTripFixtures";
import type { PlainRecord } from "../../foundation/model";
import type { GameTypeNames } from "../model/typeNames";

export type ClassEngine = "xp" | "vx" | "vxace";

const ACE_BASE = "id name icon_index description features note";
const ACE_USABLE = `${ACE_BASE} scope occasion speed animation_id success_rate repeats tp_gain hit_type damage effects`;
const VX_USABLE = `scope occasion speed animation_id common_event_id base_damage variance atk_f spi_f physical_attack
  damage_to_mp absorb_damage ignore_defense element_set plus_state_set minus_state_set`;

const ENGINE_CLASS_KEYS: Record<ClassEngine, Record<RoundTripTab, string>> = {
  xp: {
    Actors: `id name class_id initial_level final_level exp_basis exp_inflation character_name character_hue
      battler_name battler_hue parameters weapon_id armor1_id armor2_id armor3_id armor4_id weapon_fix armor1_fix
      armor2_fix armor3_fix armor4_fix`,
    Classes: "id name position weapon_set armor_set element_ranks state_ranks learnings",
    Skills: `id name icon_name description element_set scope occasion animation1_id animation2_id menu_se
      common_event_id sp_cost power atk_f eva_f str_f dex_f agi_f int_f hit pdef_f mdef_f variance plus_state_set
      minus_state_set`,
    Items: `id name icon_name description scope occasion animation1_id animation2_id menu_se common_event_id price
      consumable parameter_type parameter_points recover_hp_rate recover_hp recover_sp_rate recover_sp hit pdef_f
      mdef_f variance element_set plus_state_set minus_state_set`,
    Weapons: `id name icon_name description animation1_id animation2_id price atk pdef mdef str_plus dex_plus
      agi_plus int_plus element_set plus_state_set minus_state_set`,
    Armors: `id name icon_name description kind auto_state_id price pdef mdef eva str_plus dex_plus agi_plus
      int_plus guard_element_set guard_state_set`,
    Enemies: `id name battler_name battler_hue maxhp maxsp str dex agi int atk pdef mdef eva animation1_id
      animation2_id element_ranks state_ranks actions exp gold item_id weapon_id armor_id treasure_prob`,
    States: `id name animation_id restriction nonresistance zero_hp cant_get_exp cant_evade slip_damage rating
      hit_rate maxhp_rate maxsp_rate str_rate dex_rate agi_rate int_rate atk_rate pdef_rate mdef_rate eva
      battle_only hold_turn auto_release_prob shock_release_prob guard_element_set plus_state_set minus_state_set`,
  },
  vx: {
    Actors: `id name class_id initial_level exp_basis exp_inflation character_name character_index face_name
      face_index parameters weapon_id armor1_id armor2_id armor3_id armor4_id two_swords_style fix_equipment
      auto_battle super_guard pharmacology critical_bonus`,
    Classes: "id name position weapon_set armor_set element_ranks state_ranks learnings skill_name_valid skill_name",
    Skills: `id name icon_index description note ${VX_USABLE} mp_cost hit message1 message2`,
    Items: `id name icon_index description note ${VX_USABLE} price consumable hp_recovery_rate hp_recovery
      mp_recovery_rate mp_recovery parameter_type parameter_points`,
    Weapons: `id name icon_index description note animation_id price hit atk def spi agi two_handed fast_attack
      dual_attack critical_bonus element_set state_set`,
    Armors: `id name icon_index description note kind price eva atk def spi agi prevent_critical half_mp_cost
      double_exp_gain auto_hp_recover element_set state_set`,
    Enemies: `id name battler_name battler_hue maxhp maxmp atk def spi agi hit eva exp gold drop_item1 drop_item2
      levitate has_critical element_ranks state_ranks actions note`,
    States: `id name icon_index restriction priority atk_rate def_rate spi_rate agi_rate nonresistance
      offset_by_opposite slip_damage reduce_hit_ratio battle_only release_by_damage hold_turn auto_release_prob
      message1 message2 message3 message4 element_set state_set note`,
  },
  vxace: {
    Actors: `${ACE_BASE} nickname class_id initial_level max_level character_name character_index face_name
      face_index equips`,
    Classes: `${ACE_BASE} exp_params params learnings`,
    Skills: `${ACE_USABLE} stype_id mp_cost tp_cost message1 message2 required_wtype_id1 required_wtype_id2`,
    Items: `${ACE_USABLE} itype_id price consumable`,
    Weapons: `${ACE_BASE} price etype_id params wtype_id animation_id`,
    Armors: `${ACE_BASE} price etype_id params atype_id`,
    Enemies: `${ACE_BASE} battler_name battler_hue params exp gold drop_items actions`,
    States: `${ACE_BASE} restriction priority remove_at_battle_end remove_by_restriction auto_removal_timing
      min_turns max_turns remove_by_damage chance_by_damage remove_by_walking steps_to_remove message1 message2
      message3 message4`,
  },
};

export function classKeys(engine: ClassEngine, tab: RoundTripTab): string[] {
  return ENGINE_CLASS_KEYS[engine][tab].trim().split(/\s+/);
}

const LISTS: Record<string, unknown[]> = {
  params: [100, 50, 14, 12, 10, 8, 6, 4],
  equips: [19, 41, 0, 1, 0],
};

/** An item with every key of the engine's class. */
export function classItem(engine: ClassEngine, tab: RoundTripTab): PlainRecord {
  const item: PlainRecord = {};
  for (const key of classKeys(engine, tab)) item[key] = LISTS[key] ?? 0;
  return { ...item, id: 1, name: "Sample", ...(tab === "Actors" ? { character_name: "Actor1" } : {}) };
}

/** VX Ace's own type names, as the System of its default data holds them (make_projects.rb too). */
export const ACE_TYPE_NAMES: GameTypeNames = {
  armorTypes: ["", "General Armor", "Magic Armor", "Light Armor", "Heavy Armor", "Small Shield", "Large Shield"],
  weaponTypes: ["", "Axe", "Claw", "Spear", "Sword", "Katana", "Bow", "Dagger", "Hammer", "Staff", "Gun"],
  equipTypes: ["Weapon", "Shield", "Head", "Body", "Accessory"],
};

/** A troop member with every key of the engine's class. */
export function classMember(engine: ClassEngine): PlainRecord {
  const member: PlainRecord = { enemy_id: 1, x: 0, y: 0, hidden: false };
  return engine === "vxace" ? member : { ...member, immortal: false };
}
