# The battle database of the small test projects, in each engine's shape: two or three records
# per file, with Tables, audio, a symbol and text that is not UTF-8.
require_relative 'rpg_classes'

module DatabaseRecords
  module_function

  def sjis(text_bytes)
    text_bytes.dup.force_encoding('Shift_JIS')
  end

  # Bytes that are not UTF-8, as Japanese projects store them.
  SJIS_NAME = "\x83\x7c\x81\x5b\x83\x56\x83\x87\x83\x93".b

  def list(*records)
    [nil, *records]
  end

  def xp(audio)
    se = audio.call(RPG::AudioFile, '002-System02')
    {
      'Classes' => list(
        obj(RPG::Class, id: 1, name: 'Fighter', position: 0, weapon_set: [1], armor_set: [1, 2],
                        element_ranks: Table.new(3), state_ranks: Table.new(4),
                        learnings: [obj(RPG::Class::Learning, level: 2, skill_id: 1)])
      ),
      'Skills' => list(
        obj(RPG::Skill, id: 1, name: 'Heal', icon_name: '044-Skill01', description: 'Restores HP.', element_set: [],
                        scope: 3, occasion: 0, animation1_id: 1, animation2_id: 2, menu_se: se, common_event_id: 0,
                        sp_cost: 10, power: -200, atk_f: 0, eva_f: 0, str_f: 0, dex_f: 0, agi_f: 0, int_f: 100,
                        hit: 100, pdef_f: 0, mdef_f: 0, variance: 15, plus_state_set: [], minus_state_set: [])
      ),
      'Items' => list(
        obj(RPG::Item, id: 1, name: 'Potion', icon_name: '021-Potion01', description: sjis(SJIS_NAME), scope: 7,
                       occasion: 0, animation1_id: 0, animation2_id: 15, menu_se: se, common_event_id: 0, price: 50,
                       consumable: true, parameter_type: 0, parameter_points: 0, recover_hp_rate: 0, recover_hp: 500,
                       recover_sp_rate: 0, recover_sp: 0, hit: 100, pdef_f: 0, mdef_f: 0, variance: 0,
                       element_set: [], plus_state_set: [], minus_state_set: [])
      ),
      'Weapons' => list(
        obj(RPG::Weapon, id: 1, name: 'Bronze Sword', icon_name: '001-Weapon01', description: '', animation1_id: 0,
                         animation2_id: 4, price: 100, atk: 25, pdef: 0, mdef: 0, str_plus: 0, dex_plus: 0,
                         agi_plus: 0, int_plus: 0, element_set: [], plus_state_set: [], minus_state_set: [])
      ),
      'Armors' => list(
        obj(RPG::Armor, id: 1, name: 'Bronze Shield', icon_name: '009-Shield01', description: '', kind: 0,
                        auto_state_id: 0, price: 100, pdef: 5, mdef: 2, eva: 0, str_plus: 0, dex_plus: 0, agi_plus: 0,
                        int_plus: 0, guard_element_set: [], guard_state_set: [])
      ),
      'Enemies' => list(
        obj(RPG::Enemy, id: 1, name: 'Ghost', battler_name: '051-Undead01', battler_hue: 0, maxhp: 150, maxsp: 0,
                        str: 50, dex: 50, agi: 50, int: 50, atk: 40, pdef: 50, mdef: 50, eva: 0, animation1_id: 0,
                        animation2_id: 0, element_ranks: Table.new(3), state_ranks: Table.new(4),
                        actions: [obj(RPG::Enemy::Action, kind: 0, basic: 0, skill_id: 1, condition_turn_a: 0,
                                                          condition_turn_b: 1, condition_hp: 100, condition_level: 1,
                                                          condition_switch_id: 0, rating: 5)],
                        exp: 6, gold: 20, item_id: 1, weapon_id: 0, armor_id: 0, treasure_prob: 50)
      ),
      'States' => list(
        obj(RPG::State, id: 1, name: sjis(SJIS_NAME), animation_id: 0, restriction: 4, nonresistance: false,
                        zero_hp: false, cant_get_exp: false, cant_evade: true, slip_damage: false, rating: 5,
                        hit_rate: 100, maxhp_rate: 100, maxsp_rate: 100, str_rate: 100, dex_rate: 100, agi_rate: 100,
                        int_rate: 100, atk_rate: 100, pdef_rate: 100, mdef_rate: 100, eva: 0, battle_only: true,
                        hold_turn: 3, auto_release_prob: 50, shock_release_prob: 0, guard_element_set: [],
                        plus_state_set: [], minus_state_set: []),
        obj(RPG::State, id: 2, name: 'Sleep', restriction: 4, rating: :tag)
      ),
      'Troops' => list(
        obj(RPG::Troop, id: 1, name: 'Ghost*2', members: [obj(RPG::Troop::Member, enemy_id: 1, x: 200, y: 250,
                                                                                 hidden: false, immortal: false)],
                        pages: [])
      ),
      'Animations' => list(
        obj(RPG::Animation, id: 1, name: 'Hit', animation_name: '001-Attack01', animation_hue: 0, position: 1,
                            frame_max: 1, frames: [obj(RPG::Animation::Frame, cell_max: 1, cell_data: Table.new(1, 8))],
                            timings: [])
      )
    }
  end

  def vx(audio)
    {
      'Actors' => list(
        obj(RPG::Actor, id: 1, name: 'Ralph', class_id: 1, initial_level: 1, exp_basis: 25, exp_inflation: 35,
                        character_name: 'Actor1', character_index: 0, face_name: 'Actor1', face_index: 0,
                        parameters: Table.new(6, 3), weapon_id: 1, armor1_id: 1, armor2_id: 0, armor3_id: 0,
                        armor4_id: 0, two_swords_style: false, fix_equipment: false, auto_battle: false,
                        super_guard: false, pharmacology: false, critical_bonus: false),
        obj(RPG::Actor, id: 2, name: sjis(SJIS_NAME), class_id: 1, initial_level: 1, exp_basis: 25,
                        exp_inflation: 35, character_name: '$Ghost', character_index: 0, face_name: '', face_index: 0,
                        parameters: Table.new(6, 3), weapon_id: 0, armor1_id: 0, armor2_id: 0, armor3_id: 0,
                        armor4_id: 0, two_swords_style: false, fix_equipment: true, auto_battle: false,
                        super_guard: false, pharmacology: false, critical_bonus: true)
      ),
      'Classes' => list(
        obj(RPG::Class, id: 1, name: 'Paladin', position: 0, weapon_set: [1], armor_set: [1], element_ranks: Table.new(3),
                        state_ranks: Table.new(4), learnings: [], skill_name_valid: false, skill_name: '')
      ),
      'Skills' => list(
        obj(RPG::Skill, id: 1, name: 'Fire', icon_index: 128, description: 'Burns one enemy.', note: '', scope: 1,
                        occasion: 1, speed: 0, animation_id: 43, common_event_id: 0, base_damage: 200, variance: 20,
                        atk_f: 0, spi_f: 100, physical_attack: false, damage_to_mp: false, absorb_damage: false,
                        ignore_defense: false, element_set: [9], plus_state_set: [], minus_state_set: [], mp_cost: 4,
                        hit: 100, message1: ' casts Fire!', message2: '')
      ),
      'Items' => list(
        obj(RPG::Item, id: 1, name: 'Potion', icon_index: 144, description: 'Restores 500 HP.', note: sjis(SJIS_NAME),
                       scope: 7, occasion: 0, speed: 0, animation_id: 0, common_event_id: 0, base_damage: 0,
                       variance: 20, atk_f: 0, spi_f: 0, physical_attack: false, damage_to_mp: false,
                       absorb_damage: false, ignore_defense: false, element_set: [], plus_state_set: [],
                       minus_state_set: [], price: 50, consumable: true, hp_recovery_rate: 0, hp_recovery: 500,
                       mp_recovery_rate: 0, mp_recovery: 0, parameter_type: 0, parameter_points: 0)
      ),
      'Weapons' => list(
        obj(RPG::Weapon, id: 1, name: 'Club', icon_index: 4, description: '', note: '', animation_id: 1, price: 100,
                         hit: 95, atk: 10, def: 0, spi: 0, agi: 0, two_handed: false, fast_attack: false,
                         dual_attack: false, critical_bonus: false, element_set: [], state_set: [])
      ),
      'Armors' => list(
        obj(RPG::Armor, id: 1, name: 'Leather Shield', icon_index: 52, description: '', note: '', kind: 0, price: 60,
                        eva: 0, atk: 0, def: 4, spi: 0, agi: 0, prevent_critical: false, half_mp_cost: false,
                        double_exp_gain: false, auto_hp_recover: false, element_set: [], state_set: [])
      ),
      'Enemies' => list(
        obj(RPG::Enemy, id: 1, name: 'Slime', battler_name: 'Slime', battler_hue: 0, maxhp: 20, maxmp: 0, atk: 10,
                        def: 10, spi: 10, agi: 10, hit: 95, eva: 5, exp: 3, gold: 5,
                        drop_item1: obj(RPG::Enemy::DropItem, kind: 1, item_id: 1, weapon_id: 0, armor_id: 0,
                                                              denominator: 2),
                        drop_item2: obj(RPG::Enemy::DropItem, kind: 0, item_id: 0, weapon_id: 0, armor_id: 0,
                                                              denominator: 1),
                        levitate: false, has_critical: false, element_ranks: Table.new(3), state_ranks: Table.new(4),
                        actions: [], note: '')
      ),
      'States' => list(
        obj(RPG::State, id: 1, name: 'Poison', icon_index: 17, restriction: 5, priority: 10, atk_rate: 100,
                        def_rate: 100, spi_rate: 100, agi_rate: 100, nonresistance: false, offset_by_opposite: false,
                        slip_damage: true, reduce_hit_ratio: false, battle_only: false, release_by_damage: false,
                        hold_turn: 0, auto_release_prob: 0, message1: ' is poisoned!', message2: '', message3: '',
                        message4: '', element_set: [], state_set: [], note: '')
      ),
      'Troops' => list(
        obj(RPG::Troop, id: 1, name: 'Slime*2', members: [obj(RPG::Troop::Member, enemy_id: 1, x: 200, y: 250,
                                                                                 hidden: false, immortal: false)],
                        pages: [])
      ),
      'Animations' => list(
        obj(RPG::Animation, id: 1, name: 'Hit', animation1_name: 'Attack1', animation1_hue: 0, animation2_name: '',
                            animation2_hue: 0, position: 1, frame_max: 1,
                            frames: [obj(RPG::Animation::Frame, cell_max: 1, cell_data: Table.new(1, 8))],
                            timings: [obj(RPG::Animation::Timing, frame: 0, se: audio.call(RPG::SE, 'Blow1'),
                                                                  flash_scope: 1, flash_color: Color.new(255, 255, 255, 255),
                                                                  flash_duration: 5)])
      )
    }
  end

  def vxace(_audio)
    feature = obj(RPG::BaseItem::Feature, code: 22, data_id: 0, value: 0.95)
    damage = ->(type, formula) { obj(RPG::UsableItem::Damage, type: type, element_id: 0, formula: formula, variance: 20, critical: false) }
    {
      'Actors' => list(
        obj(RPG::Actor, id: 1, name: 'Eric', nickname: '', class_id: 1, initial_level: 1, max_level: 99,
                        character_name: 'Actor1', character_index: 0, face_name: 'Actor1', face_index: 0,
                        equips: [1, 1, 2, 3, 0], description: '', icon_index: 0, features: [], note: ''),
        obj(RPG::Actor, id: 2, name: sjis(SJIS_NAME), nickname: '', class_id: 2, initial_level: 3, max_level: 99,
                        character_name: '$Ghost', character_index: 0, face_name: '', face_index: 0,
                        equips: [0, 0, 0, 0, 0], description: '', icon_index: 0, features: [], note: '')
      ),
      'Classes' => list(
        obj(RPG::Class, id: 1, name: 'Soldier', icon_index: 0, description: '', exp_params: [30, 20, 30, 30],
                        params: Table.new(8, 3),
                        learnings: [obj(RPG::Class::Learning, level: 2, skill_id: 1, note: '')],
                        features: [feature], note: '')
      ),
      'Skills' => list(
        obj(RPG::Skill, id: 1, name: 'Attack', icon_index: 76, description: '', stype_id: 0, mp_cost: 0, tp_cost: 0,
                        message1: ' attacks!', message2: '', required_wtype_id1: 0, required_wtype_id2: 0, scope: 1,
                        occasion: 1, speed: 0, success_rate: 100, repeats: 1, tp_gain: 10, hit_type: 1,
                        animation_id: -1, damage: damage.call(1, 'a.atk * 4 - b.def * 2'), effects: [], features: [],
                        note: '')
      ),
      'Weapons' => list(
        obj(RPG::Weapon, id: 1, name: 'Hand Axe', icon_index: 144, description: '', wtype_id: 1, etype_id: 0,
                         price: 500, params: [0, 0, 15, 0, 0, 0, 0, 0], animation_id: 7, features: [feature], note: '')
      ),
      'Armors' => list(
        obj(RPG::Armor, id: 1, name: 'Casual Clothes', icon_index: 168, description: '', atype_id: 1, etype_id: 3,
                        price: 40, params: [0, 0, 0, 2, 0, 0, 0, 0], features: [], note: '')
      ),
      'Enemies' => list(
        obj(RPG::Enemy, id: 1, name: 'Bat', icon_index: 0, description: '', battler_name: 'Bat', battler_hue: 0,
                        params: [200, 0, 30, 30, 30, 30, 30, 30], exp: 10, gold: 10,
                        drop_items: [obj(RPG::Enemy::DropItem, kind: 1, data_id: 1, denominator: 2),
                                     obj(RPG::Enemy::DropItem, kind: 0, data_id: 1, denominator: 1),
                                     obj(RPG::Enemy::DropItem, kind: 0, data_id: 1, denominator: 1)],
                        actions: [obj(RPG::Enemy::Action, skill_id: 1, condition_type: 0, condition_param1: 0,
                                                          condition_param2: 0, rating: 5)],
                        features: [], note: '')
      ),
      'States' => list(
        obj(RPG::State, id: 1, name: 'Death', icon_index: 1, description: '', restriction: 4, priority: 100,
                        remove_at_battle_end: false, remove_by_restriction: false, auto_removal_timing: 0,
                        min_turns: 1, max_turns: 1, remove_by_damage: false, chance_by_damage: 100,
                        remove_by_walking: false, steps_to_remove: 100, message1: ' falls!', message2: '',
                        message3: '', message4: '', features: [], note: '')
      ),
      # Members stored without `immortal`, and a troop without members.
      'Troops' => list(
        obj(RPG::Troop, id: 1, name: 'Bat*2', members: [obj(RPG::Troop::Member, enemy_id: 1, x: 200, y: 250,
                                                                               hidden: false)],
                        pages: []),
        obj(RPG::Troop, id: 2, name: 'Ambush', members: [], pages: [])
      ),
      'Animations' => list(
        obj(RPG::Animation, id: 1, name: 'Hit', animation1_name: 'Attack1', animation1_hue: 0, animation2_name: '',
                            animation2_hue: 0, position: 1, frame_max: 1,
                            frames: [obj(RPG::Animation::Frame, cell_max: 1, cell_data: Table.new(1, 8))], timings: [])
      )
    }
  end
end
