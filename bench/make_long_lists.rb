# Gives common event 1 and the first page of map event 2 of a VX Ace test project (written by
# make_projects.rb) lists of COUNT commands: messages, branches, waits and comments.
#   ruby make_long_lists.rb PROJECT [COUNT]
require_relative '../src/rvpacker/testdata/projects/rpg_classes'

project = ARGV[0] or abort('usage: make_long_lists.rb PROJECT [COUNT]')
count = Integer(ARGV.fetch(1, '5000'))
data = File.join(project, 'Data')

def command(code, indent, params) = obj(RPG::EventCommand, code: code, indent: indent, parameters: params)

# Six commands a round; the branch's body end is no command.
def long_list(count)
  list = []
  (count / 6).times do |round|
    list.push(command(101, 0, ['', 0, 0, 2]), command(401, 0, ["Line #{round}"]), command(111, 0, [0, 1, 0]),
              command(230, 1, [30]), command(0, 1, []), command(412, 0, []), command(108, 0, ["Note #{round}"]))
  end
  list << command(0, 0, [])
end

load = ->(name) { Marshal.load(File.binread(File.join(data, name))) }
save = ->(name, value) { File.binwrite(File.join(data, name), Marshal.dump(value)) }

common = load.call('CommonEvents.rvdata2')
common[1].instance_variable_set(:@list, long_list(count))
save.call('CommonEvents.rvdata2', common)

map = load.call('Map001.rvdata2')
page = map.instance_variable_get(:@events)[2].instance_variable_get(:@pages)[0]
page.instance_variable_set(:@list, long_list(count))
save.call('Map001.rvdata2', map)
