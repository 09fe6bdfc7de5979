# Writes small XP, VX and VX Ace projects into the folder given on the command line:
#   ruby make_projects.rb OUT   ->  OUT/xp, OUT/vx, OUT/vxace
# Each has its marker file and Data/ with maps, events, a database file, System,
# Scripts and a file of every value kind that game data can hold.
require_relative 'rpg_classes'
require_relative 'database_records'
require_relative 'editor_maps'
require 'fileutils'

OUT = ARGV[0] or abort('usage: make_projects.rb OUT')

def audio(klass, name, volume = 100, pitch = 100)
  obj(klass, name: name, volume: volume, pitch: pitch)
end

def command(code, indent, parameters)
  obj(RPG::EventCommand, code: code, indent: indent, parameters: parameters)
end

def move_route(steps, repeat: true)
  list = steps.map { |code, params| obj(RPG::MoveCommand, code: code, parameters: params || []) }
  list << obj(RPG::MoveCommand, code: 0, parameters: [])
  obj(RPG::MoveRoute, repeat: repeat, skippable: false, wait: false, list: list)
end

def tile_table(width, height)
  table = Table.new(width, height, 3)
  height.times do |y|
    width.times do |x|
      table[x, y, 0] = 384 + (x * 7 + y) % 48
      table[x, y, 1] = (x + y).even? ? 0 : 2000 + x
    end
  end
  table[0, 0, 2] = -1
  table[1, 0, 2] = -32768
  table
end

# Every value kind the conversion must carry across.
def value_kinds
  shared = 'shared text'
  sjis = "\x82\xa0\x82\xa2".dup.force_encoding('Shift_JIS')
  {
    'integers' => [0, 1, -5, 2_147_483_647, -2_147_483_648, 2_147_483_648, 2**40, -(2**40), 2**62, 2**63 - 1, -(2**63)],
    'floats' => [1.5, -0.0, 0.0, 0.1, 3.0, 1e21, 1.5e-7, 100.0, -2.25, 5e-324, 1.7976931348623157e308,
                 Float::INFINITY, -Float::INFINITY, Float::NAN],
    'texts' => ['', '12', 'true', 'false', '~', 'null', 'Null', '0x10', '0o17', '1e3', '.inf', '-.nan', 'yes', 'no',
                'on', 'off', ': x', '- a', '#c', 'a #b', 'a: b', ' lead', 'trail ', "tab\tin", "line1\nline2\n",
                "\u0001ctl", "cr\r", 'héllo', '日本語のテキスト', "'single'", '"double"', '*star', '&amp', '!bang',
                '%pct', '@at', '`tick', '{x}', '[x]', '2001-01-01', '? q', '|pipe', '>fold', '---', '...', ',comma',
                "\u00a0nbsp", "\u2028sep", "tail\\", 'x' * 300],
    'binary' => ["\xff\xfe\x00abc".b, sjis, "\x00\x01\x02".b],
    'symbols' => [:rain, :none, :storm, :"with space", :snow, :"pluie_é"],
    'symbol_keys' => { a: 1, b: 'two', c: [:d] },
    'integer_keys' => { 1 => 'one', -2 => 'minus two', 30 => nil },
    'mixed_keys' => { :a => 1, 'a' => 2 },
    'nested' => [[], {}, [[1, [2, [3]]]], { 'k' => { 'k2' => [nil, true, false] } }],
    'colours' => [Color.new(255, 128, 0, 200), Tone.new(-34, 17.5, 0, 255), Color.new(0, 0, 0, 0)],
    'tables' => [Table.new(4), Table.new(3, 2), Table.new(2, 2, 2), Table.new(0, 1, 1),
                 # headers whose sizes imply fewer dimensions than they have (an empty animation frame is 0 x 0)
                 Table.new(0, 0), Table.new(5, 1), Table.new(0), Table.new(2, 0, 0), Table.new(3, 1, 1),
                 # one dimension over five rows: every value must still come back
                 Table._load([1, 2, 5, 1, 10].pack('l5') + (1..10).to_a.pack('s*'))],
    'rect' => Rect.new(1, 2, 30, 40),
    'shared' => [shared, shared, { 'again' => shared }],
    'object' => obj(RPG::Item, id: 1, name: 'Potion', note: "Heals\n50 HP", price: 50)
  }
end

def event(id, name, x, y, pages)
  obj(RPG::Event, id: id, name: name, x: x, y: y, pages: pages)
end

# A ghost of a wide event shows nothing of its own.
def blank_graphic(page)
  page.instance_variable_get(:@graphic).instance_variable_set(:@character_name, '')
  page
end

# A second map with what the map editor adds on top of the engine's data: a wide event of 2 x 1
# (its master and one ghost, tied by marker comments) and a placed template copy. `page` builds a
# page of the engine from a command list; `extra` are commands of the engine's own numbering.
def marker_map_events(extra, &page)
  comment = ->(text) { command(108, 0, [text]) }
  list = [command(111, 0, [0, 1, 0]), command(101, 1, extra.fetch(:text)), command(0, 1, []), command(412, 0, []),
          *extra.fetch(:commands), command(0, 0, [])]
  { 4 => event(4, 'Gate', 2, 3, [page.call([comment.call('@wide: 2,1'), *list])]),
    5 => event(5, 'Gate_ghost_1_0', 3, 3, [blank_graphic(page.call([comment.call('@wide_ghost: master=4, offset=1,0'), *list]))]),
    6 => event(6, 'Ref1,1', 8, 8, [page.call([comment.call('@template: 1,1'), command(0, 0, [])])]) }
end

def xp_page(list, route)
  condition = obj(RPG::Event::Page::Condition, switch1_valid: false, switch2_valid: false, variable_valid: false,
                  self_switch_valid: false, switch1_id: 1, switch2_id: 1, variable_id: 1, variable_value: 0,
                  self_switch_ch: 'A')
  graphic = obj(RPG::Event::Page::Graphic, tile_id: 0, character_name: '001-Fighter01', character_hue: 0,
                direction: 2, pattern: 0, opacity: 255, blend_type: 0)
  obj(RPG::Event::Page, condition: condition, graphic: graphic, move_type: 0, move_speed: 3, move_frequency: 3,
      move_route: route, walk_anime: true, step_anime: false, direction_fix: false, through: false,
      always_on_top: false, trigger: 0, list: list)
end

# VX and VX Ace conditions hold the item and actor conditions as well, 13 keys in this order.
def vx_condition
  obj(RPG::Event::Page::Condition, switch1_valid: false, switch2_valid: false, variable_valid: false,
                                   self_switch_valid: false, item_valid: false, actor_valid: false, switch1_id: 1,
                                   switch2_id: 1, variable_id: 1, variable_value: 0, self_switch_ch: 'A', item_id: 1,
                                   actor_id: 1)
end

def vx_page(list, route)
  condition = vx_condition
  graphic = obj(RPG::Event::Page::Graphic, tile_id: 0, character_name: 'Actor1', character_index: 3,
                direction: 8, pattern: 1)
  obj(RPG::Event::Page, condition: condition, graphic: graphic, move_type: 0, move_speed: 3, move_frequency: 3,
      move_route: route, walk_anime: true, step_anime: false, direction_fix: false, through: false,
      priority_type: 1, trigger: 0, list: list)
end

def scripts_data
  texts = [
    [11, 'Main', "# Main\nbegin\n  SceneManager.run\nend\n"],
    [12, '', ''],
    [13, ' Game_Map ', "class Game_Map\n  def setup(id)\n    @map_id = id\n  end\nend\r\n"],
    [14, 'Win/Mac: a <b> ?', "# one comment\n"],
    [15, 'Ünïcødé 日本', "p 'ok'\n"],
    [2**31 - 1, '', "# a comment only\n"],
    # titles that make no file name as they are: too long for one, and with a NUL byte
    [16, "Long #{'é' * 150}", "p 16\n"],
    [17, "Nul\0Title", "p 17\n"]
  ]
  texts.map { |id, title, text| [id, title.dup.force_encoding('UTF-8'), Zlib::Deflate.deflate(text)] }
end

def write_data(folder, name, ext, value)
  File.binwrite(File.join(folder, "#{name}.#{ext}"), Marshal.dump(value))
end

def project(name, marker, ext)
  root = File.join(OUT, name)
  data = File.join(root, 'Data')
  FileUtils.mkdir_p(data)
  File.write(File.join(root, marker), "#{name} project\n")
  File.write(File.join(data, 'Notes.txt'), "not a data file\n")
  write_data(data, 'Scripts', ext, scripts_data)
  write_data(data, 'Kinds', ext, value_kinds)
  yield data
end

project('xp', 'Game.rxproj', 'rxdata') do |data|
  route = move_route([[1], [14, [1, -2]], [44, [audio(RPG::AudioFile, '001-System01', 80, 100)]]])
  list = [
    command(101, 0, ['Hello there']),
    command(241, 0, [audio(RPG::AudioFile, '001-Battle01', 100, 100)]),
    command(223, 0, [Tone.new(-68, -68, 0, 68), 20]),
    command(224, 0, [Color.new(255, 255, 255, 170), 8]),
    command(205, 0, [Tone.new(10, 20, 30, 40), 20]),
    command(209, 0, [-1, move_route([[2], [3]], repeat: false)]),
    command(509, 0, [obj(RPG::MoveCommand, code: 2, parameters: [])]),
    command(111, 0, [0, 1, 0]),
    command(132, 1, [audio(RPG::AudioFile, '002-Battle02')]),
    command(0, 1, []),
    command(412, 0, []),
    command(0, 0, [])
  ]
  events = { 1 => event(1, 'EV001', 3, 4, [xp_page(list, route)]),
             12 => event(12, 'Chest', 7, 2, [xp_page([command(0, 0, [])], move_route([]))]) }
  map = obj(RPG::Map, tileset_id: 1, width: 20, height: 15, autoplay_bgm: false,
            bgm: audio(RPG::AudioFile, '', 100, 100), autoplay_bgs: false, bgs: audio(RPG::AudioFile, '', 80, 100),
            encounter_list: [1, 2], encounter_step: 30, data: tile_table(20, 15), events: events)
  write_data(data, 'Map001', 'rxdata', map)
  write_data(data, 'Map004', 'rxdata', EditorMaps.map(:xp, method(:audio), method(:tile_table)))
  write_data(data, 'Map020', 'rxdata', EditorMaps.workspace_map(:xp, method(:audio), method(:tile_table)))
  EditorMaps.write_template(data, :xp)
  xp_extra = { text: ['I am the actor here'],
               commands: [command(209, 0, [0, move_route([[41, ['002-Fighter02', 0, 2, 0]]])]),
                          command(322, 0, [1, '003-Fighter03', 0, '003-Fighter03_b', 0])] }
  events = marker_map_events(xp_extra) { |list| xp_page(list, move_route([])) }
  write_data(data, 'Map002', 'rxdata', obj(RPG::Map, tileset_id: 1, width: 20, height: 15, bgm: audio(RPG::AudioFile, ''),
                                           bgs: audio(RPG::AudioFile, ''), data: tile_table(20, 15), events: events))
  infos = { 1 => obj(RPG::MapInfo, name: 'Town', parent_id: 0, order: 1, expanded: true, scroll_x: 320, scroll_y: 240) }
  write_data(data, 'MapInfos', 'rxdata', infos)
  common = [nil, obj(RPG::CommonEvent, id: 1, name: 'Heal', trigger: 0, switch_id: 1,
                     list: [command(314, 0, [0]), command(250, 0, [audio(RPG::AudioFile, '105-Heal01', 80)]),
                            command(0, 0, [])])]
  write_data(data, 'CommonEvents', 'rxdata', common)
  passages = Table.new(384)
  priorities = Table.new(384)
  passages[5] = 15
  priorities[7] = 2
  tileset = obj(RPG::Tileset, id: 1, name: 'Plains', tileset_name: '001-Grassland01', autotile_names: [''] * 7,
                panorama_name: '', panorama_hue: 0, fog_name: '', fog_hue: 0, fog_opacity: 64, fog_blend_type: 0,
                fog_zoom: 200, fog_sx: 0, fog_sy: 0, battleback_name: '', passages: passages,
                priorities: priorities, terrain_tags: Table.new(384))
  write_data(data, 'Tilesets', 'rxdata', [nil, tileset])
  # Objects of one class with different variable sets and orders, as real files have.
  actors = [nil, obj(RPG::Actor, id: 1, name: 'Aluxes', class_id: 1, initial_level: 1),
            obj(RPG::Actor, name: 'Basil', id: 2, initial_level: 3),
            obj(RPG::Actor, id: 3, name: 'Cyrus', class_id: 2, initial_level: 1, weapon_fix: true)]
  write_data(data, 'Actors', 'rxdata', actors)
  DatabaseRecords.xp(method(:audio)).each { |name, records| write_data(data, name, 'rxdata', records) }
  words = obj(RPG::System::Words, gold: 'G', hp: 'HP', sp: 'SP')
  system = obj(RPG::System, magic_number: 12_345_678, party_members: [1, 2], elements: ['', 'Fire'],
               switches: [nil, 'Door open', ''], variables: [nil, 'Steps'], windowskin_name: '001-Blue01',
               title_name: '001-Title01', title_bgm: audio(RPG::AudioFile, '001-Title01'), words: words,
               test_battlers: [], start_map_id: 1, start_x: 5, start_y: 6, edit_map_id: 1, _: 3)
  # XP keeps its system sounds under their own keys.
  %w[cursor decision cancel buzzer equip shop save load battle_start escape actor_collapse enemy_collapse]
    .each_with_index do |name, i|
      system.instance_variable_set("@#{name}_se", audio(RPG::AudioFile, format('%03d-System%02d', i + 1, i + 1), 80))
    end
  write_data(data, 'System', 'rxdata', system)
end

# VX's terms are named texts.
def vx_terms
  names = { level: 'Level', level_a: 'Lv', hp: 'HP', hp_a: 'HP', mp: 'MP', mp_a: 'MP', atk: 'Attack', def: 'Defense',
            spi: 'Spirit', agi: 'Agility', weapon: 'Weapon', armor1: 'Shield', armor2: 'Helmet', armor3: 'Body',
            armor4: 'Accessory', weapon1: 'Weapon 1', weapon2: 'Weapon 2', attack: 'Attack', skill: 'Skill',
            guard: 'Guard', item: 'Item', equip: 'Equip', status: 'Status', save: 'Save', game_end: 'Game End',
            fight: 'Fight', escape: 'Escape', new_game: 'New Game', continue: 'Continue', shutdown: 'Shutdown',
            to_title: 'To Title', cancel: 'Cancel', gold: 'G' }
  obj(RPG::System::Terms, names)
end

project('vx', 'Game.rvproj', 'rvdata') do |data|
  list = [
    command(101, 0, ['Actor1', 0]),
    command(401, 0, ['Hi!']),
    command(241, 0, [audio(RPG::BGM, 'Town1', 100, 100)]),
    command(245, 0, [audio(RPG::BGS, 'Rain', 90, 100)]),
    command(249, 0, [audio(RPG::ME, 'Fanfare1')]),
    command(250, 0, [audio(RPG::SE, 'Cursor', 80, 120)]),
    command(132, 0, [audio(RPG::BGM, 'Battle2')]),
    command(133, 0, [audio(RPG::ME, 'Victory1')]),
    command(205, 0, [-1, move_route([[1], [45, ["p 'x'"]]])]),
    command(505, 0, [obj(RPG::MoveCommand, code: 1, parameters: [])]),
    command(223, 0, [Tone.new(0, 0, 0, 255), 60, true]),
    command(234, 0, [1, Tone.new(-20, 0, 20, 0), 30, false]),
    command(0, 0, [])
  ]
  events = { 1 => event(1, 'EV001', 3, 4, [vx_page(list, move_route([[12]]))]),
             3 => event(3, 'EV003', 0, 0, [vx_page([command(0, 0, [])], move_route([])),
                                            vx_page([command(0, 0, [])], move_route([]))]) }
  map = obj(RPG::Map, width: 17, height: 13, scroll_type: 0, autoplay_bgm: true, bgm: audio(RPG::BGM, 'Field1'),
            autoplay_bgs: false, bgs: audio(RPG::BGS, ''), disable_dashing: false, encounter_list: [],
            encounter_step: 30, parallax_name: '', parallax_loop_x: false, parallax_loop_y: false,
            parallax_sx: 0, parallax_sy: 0, parallax_show: false, data: tile_table(17, 13), events: events)
  write_data(data, 'Map001', 'rvdata', map)
  write_data(data, 'Map004', 'rvdata', EditorMaps.map(:vx, method(:audio), method(:tile_table)))
  write_data(data, 'Map020', 'rvdata', EditorMaps.workspace_map(:vx, method(:audio), method(:tile_table)))
  EditorMaps.write_template(data, :vx)
  vx_extra = { text: ['Actor3', 1], commands: [command(205, 0, [0, move_route([[41, ['Actor4', 2]]])])] }
  events = marker_map_events(vx_extra) { |list| vx_page(list, move_route([])) }
  write_data(data, 'Map002', 'rvdata', obj(RPG::Map, width: 17, height: 13, bgm: audio(RPG::BGM, ''), bgs: audio(RPG::BGS, ''),
                                           parallax_name: '', data: tile_table(17, 13), events: events))
  write_data(data, 'MapInfos', 'rvdata',
             { 1 => obj(RPG::MapInfo, name: 'Field', parent_id: 0, order: 1, expanded: false, scroll_x: 0,
                        scroll_y: 0) })
  areas = { 1 => obj(RPG::Area, id: 1, name: 'Forest', map_id: 1, rect: Rect.new(2, 3, 5, 4),
                     encounter_list: [1], order: 1) }
  write_data(data, 'Areas', 'rvdata', areas)
  DatabaseRecords.vx(method(:audio)).each { |name, records| write_data(data, name, 'rvdata', records) }
  write_data(data, 'CommonEvents', 'rvdata',
             [nil, obj(RPG::CommonEvent, id: 1, name: 'Tint', trigger: 0, switch_id: 1,
                       list: [command(224, 0, [Color.new(255, 0, 0, 128), 10, true]), command(0, 0, [])])])
  write_data(data, 'System', 'rvdata',
             obj(RPG::System, game_title: 'VX Test', version_id: 7_654_321, party_members: [1],
                 elements: ['', 'Fire'], switches: [nil, 'S1'], variables: [nil, 'V1'],
                 boat: obj(RPG::System::Vehicle, character_name: 'Vehicle', character_index: 0,
                           bgm: audio(RPG::BGM, 'Ship'), start_map_id: 0, start_x: 0, start_y: 0),
                 title_bgm: audio(RPG::BGM, 'Title'), battle_end_me: audio(RPG::ME, 'Victory1'),
                 sounds: [audio(RPG::SE, 'Cursor'), audio(RPG::SE, 'Decision')],
                 test_battlers: [obj(RPG::System::TestBattler, actor_id: 1, level: 1, weapon_id: 0)],
                 start_map_id: 1, start_x: 0, start_y: 0, terms: vx_terms))
end

project('vxace', 'Game.rvproj2', 'rvdata2') do |data|
  list = [
    command(236, 0, [:rain, 5, 60, false]),
    command(236, 0, [:none, 0, 0, false]),
    command(241, 0, [audio(RPG::BGM, 'Town1', 100, 100)]),
    command(205, 0, [0, move_route([[4], [41, ['Actor2', 1]]])]),
    command(505, 0, [obj(RPG::MoveCommand, code: 4, parameters: [])]),
    command(224, 0, [Color.new(255, 255, 255, 170), 8, true]),
    command(355, 0, ['$game_party.gain_gold(10)']),
    command(655, 0, ['# more']),
    command(101, 0, ['', 0, 0, 2]),
    command(401, 0, ['Welcome to the harbour.']),
    command(0, 0, [])
  ]
  events = { 2 => event(2, 'EV002', 5, 5, [vx_page(list, move_route([[1]]))]) }
  map = obj(RPG::Map, display_name: 'Harbour', tileset_id: 1, width: 25, height: 19, scroll_type: 0,
            specify_battleback: false, battleback1_name: '', battleback2_name: '', autoplay_bgm: false,
            bgm: audio(RPG::BGM, ''), autoplay_bgs: false, bgs: audio(RPG::BGS, ''), disable_dashing: false,
            encounter_list: [], encounter_step: 30, parallax_name: '', parallax_loop_x: false,
            parallax_loop_y: false, parallax_sx: 0, parallax_sy: 0, parallax_show: false, note: "<note>\n",
            data: tile_table(25, 19), events: events)
  write_data(data, 'Map001', 'rvdata2', map)
  write_data(data, 'Map004', 'rvdata2', EditorMaps.map(:vxace, method(:audio), method(:tile_table)))
  write_data(data, 'Map020', 'rvdata2', EditorMaps.workspace_map(:vxace, method(:audio), method(:tile_table)))
  EditorMaps.write_template(data, :vxace)
  ace_extra = { text: ['Actor3', 1, 0, 2], commands: [command(205, 0, [0, move_route([[41, ['Actor4', 2]]])])] }
  events = marker_map_events(ace_extra) { |list| vx_page(list, move_route([])) }
  write_data(data, 'Map002', 'rvdata2', obj(RPG::Map, width: 25, height: 19, bgm: audio(RPG::BGM, ''), bgs: audio(RPG::BGS, ''),
                                            parallax_name: 'Sky', data: tile_table(25, 19), events: events))
  write_data(data, 'MapInfos', 'rvdata2',
             { 1 => obj(RPG::MapInfo, name: 'Harbour', parent_id: 0, order: 1, expanded: false, scroll_x: 0,
                        scroll_y: 0) })
  write_data(data, 'CommonEvents', 'rvdata2',
             [nil, obj(RPG::CommonEvent, id: 1, name: 'Weather', trigger: 0, switch_id: 1,
                       list: [command(236, 0, [:storm, 9, 0, false]), command(0, 0, [])])])
  # An item whose recovery rate is a float stored as the engine's old Ruby wrote it: the
  # decimal text, a NUL byte and mantissa bytes. 0.8123 stands in for it until patched below.
  recover = obj(RPG::UsableItem::Effect, code: 11, data_id: 0, value1: 0.8123, value2: 0)
  items = [nil, obj(RPG::Item, id: 1, name: 'Potion', icon_index: 176, description: '', features: [], note: '',
                    scope: 7, occasion: 0, speed: 0, success_rate: 100, repeats: 1, tp_gain: 0, hit_type: 0,
                    animation_id: 41,
                    damage: obj(RPG::UsableItem::Damage, type: 0, element_id: 0, formula: '0', variance: 20,
                                                         critical: false),
                    effects: [recover], itype_id: 1, price: 50, consumable: true)]
  bytes = Marshal.dump(items)
  old_float = "f\x0b0.8123".b
  raise 'sentinel float not found' unless bytes.b.include?(old_float)
  patched = bytes.b.sub(old_float, "f\x1b".b + "0.80000000000000004\x00\x99\x9a".b)
  File.binwrite(File.join(data, 'Items.rvdata2'), patched)
  DatabaseRecords.vxace(method(:audio)).each { |name, records| write_data(data, name, 'rvdata2', records) }
  write_data(data, 'System', 'rvdata2',
             obj(RPG::System, game_title: 'Ace Test', japanese: false, currency_unit: 'G', window_tone: Tone.new(0, 0, 0),
                 party_members: [1, 2, 3],
                 terms: obj(RPG::System::Terms, basic: ['Level', 'Lv'],
                                                etypes: ['Weapon', 'Shield', 'Head', 'Body', 'Accessory']),
                 weapon_types: ['', 'Axe', 'Claw', 'Spear', 'Sword', 'Katana', 'Bow', 'Dagger', 'Hammer', 'Staff', 'Gun'],
                 armor_types: ['', 'General Armor', 'Magic Armor', 'Light Armor', 'Heavy Armor', 'Small Shield',
                               'Large Shield'],
                 opt_followers: true, switches: [nil, ''], variables: [nil, ''], start_map_id: 1,
                 title_bgm: audio(RPG::BGM, 'Theme1'), extra: { message_speed: 2, 'plain' => :symbol_value }))
end
