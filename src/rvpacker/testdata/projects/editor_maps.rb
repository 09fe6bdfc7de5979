# Map004 of the small test projects: events as the map editor stores them. A 2 x 2 gate kept as
# its master and three ghosts, an instance of template (1, 1), and an event whose name is not
# UTF-8. Their commands hold the objects that must keep their class: routes with a Play SE step,
# Play BGM, and on VX Ace a weather Symbol.
require_relative 'rpg_classes'
require 'fileutils'
require 'json'

module EditorMaps
  module_function

  SJIS_NAME = "\x83\x51\x81\x5b\x83\x67".b

  def command(code, indent, parameters)
    obj(RPG::EventCommand, code: code, indent: indent, parameters: parameters)
  end

  def comment(text)
    command(108, 0, [text])
  end

  def route(audio_class, steps)
    list = steps.map { |code, params| obj(RPG::MoveCommand, code: code, parameters: params || []) }
    list << obj(RPG::MoveCommand, code: 0, parameters: [])
    obj(RPG::MoveRoute, repeat: false, skippable: true, wait: false, list: list)
  end

  def play_se_step(audio_class, name)
    [44, [obj(audio_class, name: name, volume: 80, pitch: 100)]]
  end

  # The commands of the gate and the template instance, for one engine.
  def object_commands(engine, audio)
    se = engine == :xp ? RPG::AudioFile : RPG::SE
    bgm = engine == :xp ? RPG::AudioFile : RPG::BGM
    route_code, step_code = engine == :xp ? [209, 509] : [205, 505]
    list = [
      command(route_code, 0, [-1, route(se, [[1], play_se_step(se, 'Knock')])]),
      command(step_code, 0, [obj(RPG::MoveCommand, code: 44, parameters: [obj(se, name: 'Knock', volume: 80, pitch: 100)])]),
      command(241, 0, [audio.call(bgm, 'Theme', 90, 100)])
    ]
    list << command(236, 0, [:rain, 5, 20, false]) if engine == :vxace
    list
  end

  def graphic(engine, name)
    if engine == :xp
      obj(RPG::Event::Page::Graphic, tile_id: 0, character_name: name, character_hue: 0, direction: 2, pattern: 0,
                                     opacity: 255, blend_type: 0)
    else
      obj(RPG::Event::Page::Graphic, tile_id: 0, character_name: name, character_index: 0, direction: 2, pattern: 0)
    end
  end

  # XP's condition has 9 keys; VX and VX Ace add the item and actor conditions.
  def condition(engine)
    flags = { switch1_valid: false, switch2_valid: false, variable_valid: false, self_switch_valid: false }
    flags.merge!(item_valid: false, actor_valid: false) unless engine == :xp
    ids = { switch1_id: 1, switch2_id: 1, variable_id: 1, variable_value: 0, self_switch_ch: 'A' }
    ids.merge!(item_id: 1, actor_id: 1) unless engine == :xp
    obj(RPG::Event::Page::Condition, flags.merge(ids))
  end

  def page(engine, list, name)
    ivars = { condition: condition(engine), graphic: graphic(engine, name), move_type: 0, move_speed: 3,
              move_frequency: 3, move_route: route(RPG::SE, []), walk_anime: true, step_anime: false,
              direction_fix: false, through: false }
    ivars.merge!(engine == :xp ? { always_on_top: false } : { priority_type: 1 })
    obj(RPG::Event::Page, ivars.merge(trigger: 0, list: list))
  end

  def event(id, name, x, y, pages)
    obj(RPG::Event, id: id, name: name, x: x, y: y, pages: pages)
  end

  # The three ghosts of a 2 x 2 master, with the ids given, as the map editor stores them.
  def ghosts_of(master, ids, engine, body)
    id, name, x, y = %i[@id @name @x @y].map { |ivar| master.instance_variable_get(ivar) }
    ids.zip([[1, 0], [0, 1], [1, 1]]).map do |ghost, (dx, dy)|
      marker = comment("@wide_ghost: master=#{id}, offset=#{dx},#{dy}")
      event(ghost, "#{name}_ghost_#{dx}_#{dy}", x + dx, y + dy, [page(engine, [marker, *body], '')])
    end
  end

  def map(engine, audio, tile_table)
    body = [command(101, 0, ['The gate is shut.']), *object_commands(engine, audio), command(0, 0, [])]
    gate = event(4, 'Gate', 4, 5, [page(engine, [comment('@wide: 2,2'), *body], 'Door')])
    ghosts = ghosts_of(gate, [5, 6, 7], engine, body)
    instance = event(9, 'Ref1,1', 8, 2, [page(engine, [comment('@template: 1,1'), *body], 'Door')])
    odd = event(12, SJIS_NAME.dup.force_encoding('Shift_JIS'), 1, 1, [page(engine, [command(0, 0, [])], '')])
    events = { 4 => gate, 5 => ghosts[0], 6 => ghosts[1], 7 => ghosts[2], 9 => instance, 12 => odd }
    ivars = { tileset_id: 1, width: 12, height: 10, autoplay_bgm: false, autoplay_bgs: false, encounter_list: [],
              encounter_step: 30 }
    ivars[:display_name] = 'Gate' if engine == :vxace
    obj(RPG::Map, ivars.merge(data: tile_table.call(12, 10), events: events))
  end

  # Map020: what the map workspace edits. A 2 x 2 tower kept as master 20 and ghosts 21-23, a
  # chest and a copy of template (1, 1); on VX Ace the Table has its fourth layer (shadows and
  # regions).
  def workspace_map(engine, audio, tile_table)
    body = [command(101, 0, ['A tall tower.']), *object_commands(engine, audio), command(0, 0, [])]
    tower = event(20, 'Tower', 3, 3, [page(engine, [comment('@wide: 2,2'), *body], 'Door')])
    ghosts = ghosts_of(tower, [21, 22, 23], engine, body)
    chest = event(2, 'Chest', 8, 2, [page(engine, body, 'Box')])
    instance = event(3, 'Ref1,1', 10, 6, [page(engine, [comment('@template: 1,1'), command(0, 0, [])], 'Door')])
    events = { 2 => chest, 3 => instance, 20 => tower, 21 => ghosts[0], 22 => ghosts[1], 23 => ghosts[2] }
    table = tile_table.call(16, 12)
    if engine == :vxace
      layered = Table.new(16, 12, 4)
      12.times do |y|
        16.times do |x|
          3.times { |z| layered[x, y, z] = table[x, y, z] }
          layered[x, y, 3] = (x % 16) | ((y % 8) << 8)
        end
      end
      table = layered
    end
    ivars = { tileset_id: 1, width: 16, height: 12, autoplay_bgm: false, autoplay_bgs: false, encounter_list: [],
              encounter_step: 30 }
    ivars[:display_name] = 'Tower' if engine == :vxace
    obj(RPG::Map, ivars.merge(data: table, events: events))
  end

  # templates/events.json: template (1, 1), which the copies on Map004 and Map020 follow.
  def template_json(engine)
    graphic = { 'tile_id' => 0, 'character_name' => 'Hero', 'direction' => 2, 'pattern' => 0 }
    graphic.merge!(engine == :xp ? { 'character_hue' => 0, 'opacity' => 255, 'blend_type' => 0 } : { 'character_index' => 0 })
    route = { 'repeat' => true, 'skippable' => false, 'list' => [{ 'code' => 0, 'parameters' => [] }] }
    route['wait'] = false unless engine == :xp
    page = { 'condition' => {}, 'graphic' => graphic, 'move_type' => 0, 'move_speed' => 3, 'move_frequency' => 3,
             'move_route' => route, 'walk_anime' => true, 'step_anime' => false, 'direction_fix' => false,
             'through' => false, 'trigger' => 0,
             'list' => [{ 'c' => 108, 'i' => 0, 'p' => ['Made from a template'] }, { 'c' => 0, 'i' => 0, 'p' => [] }] }
    page.merge!(engine == :xp ? { 'always_on_top' => false } : { 'priority_type' => 1 })
    template = { 'id' => 'tpl_map1_ev1', 'name' => 'Hero', 'mapId' => 1, 'eventId' => 1, 'createdAt' => 1_700_000_000_000,
                 'pages' => [page], 'updatedAt' => 1_700_000_000_000 }
    JSON.pretty_generate({ 'tpl_map1_ev1' => template })
  end

  def write_template(data_folder, engine)
    folder = File.join(File.dirname(data_folder), 'templates')
    FileUtils.mkdir_p(folder)
    File.write(File.join(folder, 'events.json'), template_json(engine))
  end
end
