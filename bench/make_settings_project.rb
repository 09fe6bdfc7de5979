# Adds to a project written by e2e/fixtures/make-project.rb what the settings benchmark needs:
#   ruby make_settings_project.rb DIR
# a System of 5,000 switches and variables with full terms and sounds, 2,000 troops of three
# members, three tilesets, and 2,000 sheets in Graphics/Tilesets.
require_relative '../src/rvpacker/testdata/projects/rpg_classes'
require 'fileutils'

dir = ARGV[0] or abort('usage: make_settings_project.rb DIR')
data = File.join(dir, 'Data')

def save(data, name, value)
  File.binwrite(File.join(data, "#{name}.rvdata2"), Marshal.dump(value))
end

def se(name) = obj(RPG::SE, name: name, volume: 80, pitch: 100)

terms = obj(RPG::System::Terms, basic: %w[Level Lv HP HP MP MP TP TP], params: %w[MHP MMP ATK DEF MAT MDF AGI LUK],
                                etypes: %w[Weapon Shield Head Body Accessory], commands: Array.new(23) { |i| "Command #{i}" })
system = obj(RPG::System, game_title: 'Settings Bench', currency_unit: 'G', japanese: false,
                          switches: [nil] + (1..5000).map { |i| "Switch #{i}" },
                          variables: [nil] + (1..5000).map { |i| "Variable #{i}" },
                          elements: [nil] + (1..20).map { |i| "Element #{i}" }, skill_types: [nil, 'Magic'],
                          weapon_types: [nil, 'Sword'], armor_types: [nil, 'Shield'], terms: terms,
                          sounds: Array.new(24) { |i| se("Sound#{i}") }, window_tone: Tone.new(0, 0, 0, 0),
                          party_members: [1], start_map_id: 1, start_x: 0, start_y: 0, test_troop_id: 1,
                          test_battlers: [obj(RPG::System::TestBattler, actor_id: 1, level: 1, equips: [0, 0, 0, 0, 0])])
save(data, 'System', system)

members = ->(id) { (0..2).map { |i| obj(RPG::Troop::Member, enemy_id: (id + i) % 30 + 1, x: 200 + i * 60, y: 150 + i * 30, hidden: false, immortal: false) } }
save(data, 'Troops', [nil] + (1..2000).map { |id| obj(RPG::Troop, id: id, name: "Troop #{id}", members: members.call(id), pages: []) })
save(data, 'Tilesets', [nil] + (1..3).map do |id|
  obj(RPG::Tileset, id: id, mode: 1, name: "Tileset #{id}", tileset_names: ["Sheet#{id}_A1", '', '', '', '', "Sheet#{id}_B", '', '', ''],
                    flags: Table.new(8192), note: '')
end)

sheets = File.join(dir, 'Graphics', 'Tilesets')
FileUtils.mkdir_p(sheets)
(1..2000).each { |i| File.write(File.join(sheets, format('Sheet%04d_%s.png', i, %w[A1 A2 A3 A4 A5 B C D E][i % 9])), '') }
system_graphics = File.join(dir, 'Graphics', 'System')
FileUtils.mkdir_p(system_graphics)
%w[TileA1 TileA2 TileB TileE Window IconSet].each { |name| File.write(File.join(system_graphics, "#{name}.png"), '') }
