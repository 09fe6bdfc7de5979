# Writes a large synthetic VX Ace project for the conversion benchmark:
#   ruby make_large_project.rb OUT [MAPS] [--search]
# 300 maps, or MAPS (ten of 100x100, one of 500x500, the rest 40x30) with events, a full
# database (2,000 items), common events, 200 scripts and an icon sheet of 320 icons. With --search
# every page also has a switch condition and tests and sets switches, and the events of map 2 set
# the weather (a Symbol parameter), so that the search benchmark's queries find something; without
# it the output stays as it was.
require_relative '../src/rvpacker/testdata/projects/rpg_classes'
require 'fileutils'

SEARCH = !ARGV.delete('--search').nil?
OUT = ARGV[0] or abort('usage: make_large_project.rb OUT [MAPS] [--search]')
MAPS = Integer(ARGV.fetch(1, '300'))
# Its own generator, so that the project without --search comes out the same as before.
SEARCH_RANDOM = Random.new(11)
DATA = File.join(OUT, 'Data')
FileUtils.mkdir_p(DATA)
File.write(File.join(OUT, 'Game.rvproj2'), "bench\n")
srand(7)

def save(name, value)
  File.binwrite(File.join(DATA, "#{name}.rvdata2"), Marshal.dump(value))
end

def audio(klass, name) = obj(klass, name: name, volume: 100, pitch: 100)

def command(code, indent, params) = obj(RPG::EventCommand, code: code, indent: indent, parameters: params)

def search_commands(weather)
  switch = SEARCH_RANDOM.rand(1..498)
  commands = [command(121, 0, [switch, switch + 2, 0]), command(111, 0, [0, switch, 0]), command(0, 1, []),
              command(412, 0, [])]
  commands << command(236, 0, [:rain, 5, 60, false]) if weather
  commands
end

def command_list(n, weather: false, search: SEARCH)
  list = []
  n.times do |i|
    list << case i % 6
            when 0 then command(101, 0, ['Actor1', i % 8, 0, 2])
            when 1 then command(401, 0, ["Line #{i}: the quick brown fox jumps over the lazy dog"])
            when 2 then command(241, 0, [audio(RPG::BGM, 'Town1')])
            when 3 then command(122, 0, [1, 1, 0, 0, rand(100)])
            when 4 then command(205, 0, [-1, obj(RPG::MoveRoute, repeat: false, skippable: false, wait: true,
                                                  list: [obj(RPG::MoveCommand, code: 1, parameters: []),
                                                         obj(RPG::MoveCommand, code: 0, parameters: [])])])
            else command(223, 0, [Tone.new(-34, -34, 0, 68), 60, true])
            end
  end
  list.concat(search_commands(weather)) if search
  list << command(0, 0, [])
end

def page(weather: false)
  switch1 = SEARCH ? SEARCH_RANDOM.rand(1..500) : 1
  condition = obj(RPG::Event::Page::Condition, switch1_valid: SEARCH, switch2_valid: false, variable_valid: false,
                  self_switch_valid: false, item_valid: false, actor_valid: false, switch1_id: switch1, switch2_id: 1,
                  variable_id: 1, variable_value: 0, self_switch_ch: 'A', item_id: 1, actor_id: 1)
  graphic = obj(RPG::Event::Page::Graphic, tile_id: 0, character_name: 'People1', character_index: rand(8),
                direction: 2, pattern: 0)
  obj(RPG::Event::Page, condition: condition, graphic: graphic, move_type: 0, move_speed: 3, move_frequency: 3,
      move_route: obj(RPG::MoveRoute, repeat: true, skippable: false, wait: false,
                      list: [obj(RPG::MoveCommand, code: 0, parameters: [])]),
      walk_anime: true, step_anime: false, direction_fix: false, through: false, priority_type: 1, trigger: 0,
      list: command_list(20, weather: weather))
end

def map(width, height, events, weather: false)
  data = Table.new(width, height, 4)
  data.instance_variable_set(:@data, Array.new(width * height * 4) { rand(2048..8191) })
  evs = {}
  (1..events).each do |id|
    evs[id] = obj(RPG::Event, id: id, name: "EV#{id}", x: rand(width), y: rand(height),
                  pages: [page(weather: weather), page(weather: weather)])
  end
  obj(RPG::Map, display_name: '', tileset_id: 1, width: width, height: height, scroll_type: 0,
      specify_battleback: false, battleback1_name: '', battleback2_name: '', autoplay_bgm: false,
      bgm: audio(RPG::BGM, ''), autoplay_bgs: false, bgs: audio(RPG::BGS, ''), disable_dashing: false,
      encounter_list: [], encounter_step: 30, parallax_name: '', parallax_loop_x: false, parallax_loop_y: false,
      parallax_sx: 0, parallax_sy: 0, parallax_show: false, note: '', data: data, events: evs)
end

infos = {}
(1..MAPS).each do |id|
  w, h = if id == 1 then [500, 500] elsif id <= 11 then [100, 100] else [40, 30] end
  save(format('Map%03d', id), map(w, h, id == 1 ? 200 : 20, weather: SEARCH && id == 2))
  infos[id] = obj(RPG::MapInfo, name: "MAP#{id}", parent_id: 0, order: id, expanded: false, scroll_x: 0, scroll_y: 0)
end
save('MapInfos', infos)

def features = [obj(RPG::BaseItem::Feature, code: 11, data_id: 1, value: 0.8), obj(RPG::BaseItem::Feature, code: 22, data_id: 0, value: 0.05)]
module RPG; class BaseItem; class Feature; end; end; class Class; end; class Skill; end; class Weapon; end
  class Armor; end; class Enemy; end; class State; end; class Animation; class Frame; end; end; end

def records(count)
  [nil] + (1..count).map { |id| yield id }
end

save('Actors', records(100) { |id| obj(RPG::Actor, id: id, name: "Actor #{id}", nickname: '', class_id: 1, initial_level: 1, max_level: 99, character_name: 'Actor1', character_index: 0, face_name: 'Actor1', face_index: 0, equips: [1, 1, 2, 3, 0], note: '', features: features) })
save('Classes', records(100) { |id| obj(RPG::Class, id: id, name: "Class #{id}", exp_params: [30, 20, 30, 30], params: Table.new(8, 100), learnings: [], note: '', features: features) })
save('Skills', records(500) { |id| obj(RPG::Skill, id: id, name: "Skill #{id}", icon_index: id % 300, description: "Deals damage #{id}", stype_id: 1, mp_cost: 5, tp_cost: 0, message1: ' casts!', message2: '', required_wtype_id1: 0, required_wtype_id2: 0, scope: 1, occasion: 1, speed: 0, success_rate: 100, repeats: 1, tp_gain: 10, hit_type: 2, animation_id: 1, damage: obj(RPG::Class, type: 1, element_id: 3, formula: 'a.mat * 2 - b.mdf', variance: 20, critical: false), effects: [], note: '') })
save('Items', records(2000) { |id| obj(RPG::Item, id: id, name: "Item #{id}", icon_index: id % 320, description: 'Heals', price: 50, consumable: true, scope: 7, note: '', effects: [], features: features) })
save('Weapons', records(300) { |id| obj(RPG::Weapon, id: id, name: "Weapon #{id}", price: 500, params: [0, 0, 10, 0, 0, 0, 0, 0], features: features, note: '') })
save('Armors', records(300) { |id| obj(RPG::Armor, id: id, name: "Armor #{id}", price: 300, params: [0, 0, 0, 10, 0, 0, 0, 0], features: features, note: '') })
save('Enemies', records(300) { |id| obj(RPG::Enemy, id: id, name: "Enemy #{id}", battler_name: 'Slime', battler_hue: 0, params: [100, 0, 10, 10, 10, 10, 10, 10], exp: 10, gold: 5, drop_items: [], actions: [], features: features, note: '') })
save('Troops', records(300) { |id| obj(RPG::Troop, id: id, name: "Troop #{id}", members: [obj(RPG::Troop::Member, enemy_id: 1, x: 200, y: 200, hidden: false)], pages: []) })
save('States', records(100) { |id| obj(RPG::State, id: id, name: "State #{id}", restriction: 0, priority: 50, note: '', features: features) })
save('Animations', records(300) { |id|
  frames = (1..20).map { t = Table.new(16, 8); t.instance_variable_set(:@data, Array.new(128) { rand(300) }); obj(RPG::Animation::Frame, cell_max: 16, cell_data: t) }
  obj(RPG::Animation, id: id, name: "Anim #{id}", animation1_name: 'Attack1', animation1_hue: 0, position: 1, frame_max: 20, frames: frames, timings: [])
})
save('Tilesets', records(50) { |id| obj(RPG::Tileset, id: id, mode: 1, name: "Tileset #{id}", tileset_names: ['A1', 'A2', '', '', 'B', '', '', '', ''], flags: Table.new(8192), note: '') })
save('CommonEvents', records(200) { |id| obj(RPG::CommonEvent, id: id, name: "CE #{id}", trigger: 0, switch_id: 1, list: command_list(30, search: false)) })
save('System', obj(RPG::System, game_title: 'Bench', switches: [nil] + (1..500).map { |i| "S#{i}" }, variables: [nil] + (1..500).map { |i| "V#{i}" }, start_map_id: 1))

script_text = ("# Filler line for the script body, about sixty characters.\n" * 80)
save('Scripts', (1..200).map { |i| [i, "Script #{i}", Zlib::Deflate.deflate("# Script #{i}\n" + script_text)] })

# An icon sheet of 320 icons in 32-pixel cells, 16 per row: a coloured square in each cell.
icons = File.join(OUT, 'Graphics', 'System')
FileUtils.mkdir_p(icons)
squares = (0...320).map do |i|
  x = (i % 16) * 32
  y = (i / 16) * 32
  colour = format('#%02x%02x%02x', (i * 37) % 256, (i * 91) % 256, (i * 53) % 256)
  ['-fill', colour, '-draw', "rectangle #{x + 4},#{y + 4} #{x + 27},#{y + 27}"]
end
system('convert', '-size', '512x640', 'xc:none', *squares.flatten, File.join(icons, 'IconSet.png')) or
  warn('IconSet not drawn: ImageMagick convert is missing')
