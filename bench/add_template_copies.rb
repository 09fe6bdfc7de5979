# Adds placed copies of template (1, 1) to a project written by make_large_project.rb, for the
# template instance search benchmark:
#   ruby add_template_copies.rb DIR [EVERY]
# every EVERY-th map (10 by default) gets a copy marked by its comment, and the map after it a
# copy known only by its "Ref1,1" name. Map001's event 1 is the template's source.
require_relative '../src/rvpacker/testdata/projects/rpg_classes'

dir = ARGV[0] or abort('usage: add_template_copies.rb DIR [EVERY]')
every = Integer(ARGV.fetch(1, '10'))
data = File.join(dir, 'Data')

def copy_of(source, id, marked)
  page = Marshal.load(Marshal.dump(source.instance_variable_get(:@pages)[0]))
  list = page.instance_variable_get(:@list)
  marker = obj(RPG::EventCommand, code: 108, indent: 0, parameters: ['@template: 1,1'])
  page.instance_variable_set(:@list, [marker, *list]) if marked
  obj(RPG::Event, id: id, name: marked ? 'Copy' : 'Ref1,1', x: 0, y: 0, pages: [page])
end

map_files = Dir[File.join(data, 'Map[0-9][0-9][0-9].rvdata2')].sort
source = Marshal.load(File.binread(map_files.first)).instance_variable_get(:@events)[1]
map_files.each_with_index do |file, n|
  next if n.zero? || n % every > 1

  map = Marshal.load(File.binread(file))
  events = map.instance_variable_get(:@events)
  id = events.keys.max + 1
  events[id] = copy_of(source, id, (n % every).zero?)
  File.binwrite(file, Marshal.dump(map))
end
