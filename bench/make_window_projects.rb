# Writes the projects of the window benchmarks (bench/window-bench.mjs), ready for the automatic
# first unpack:
#   ruby make_window_projects.rb OUT canvas    a VX Ace map of 353 x 450 with autotiles on every tile
#                                              layer, 300 events with sprites, and its sheets
#   ruby make_window_projects.rb OUT game      the game-sized project of make_large_project.rb (236
#                                              maps, full database) whose first map is that map
#   ruby make_window_projects.rb OUT bigmap    a VX Ace map of 200 x 200 with 15,000 events, about
#                                              50 MB of YAML once unpacked
require 'fileutils'
require 'json'
require 'tmpdir'

out, kind = ARGV
abort('usage: make_window_projects.rb OUT canvas|game|bigmap') unless out && %w[canvas game bigmap].include?(kind)
fixtures = File.expand_path('../e2e/fixtures', __dir__)
srand(353)

# Patches of ten by ten cells of one kind; the shapes within an autotile vary from cell to cell.
def layer(width, height, fill, kinds)
  ids = Array.new(width * height, 0)
  (0...height).step(10) do |y0|
    (0...width).step(10) do |x0|
      next if rand >= fill

      base = kinds.sample
      (y0...[y0 + 10, height].min).each do |y|
        (x0...[x0 + 10, width].min).each { |x| ids[y * width + x] = base >= 2048 ? base + rand(47) : base }
      end
    end
  end
  ids
end

def events(count, width, height, list_length)
  Array.new(count) do |i|
    page = { 'character_name' => i.even? ? 'Actor1' : '', 'character_index' => i % 8, 'direction' => [2, 4, 6, 8][i % 4],
             'list_length' => list_length }
    page['route'] = [[1], [4], [2], [3]] if (i % 5).zero?
    { 'id' => i + 1, 'x' => rand(width), 'y' => rand(height), 'pages' => [page] }
  end
end

TILESET = { 'tileset_names' => %w[TileA1 TileA2 TileA3 TileA4 TileA5 TileB TileC] + ['', ''] }.freeze
SHEETS = ['Graphics/Tilesets/TileA1=512x384@10', 'Graphics/Tilesets/TileA2=512x384@20',
          'Graphics/Tilesets/TileA3=512x256@30', 'Graphics/Tilesets/TileA4=512x480@40',
          'Graphics/Tilesets/TileA5=256x512@50', 'Graphics/Tilesets/TileB=512x512@60',
          'Graphics/Tilesets/TileC=512x512@70', 'Graphics/Characters/Actor1=384x256@100'].freeze

spec = if kind != 'bigmap'
         width = 353
         height = 450
         ground = [2048, 2048 + 4 * 48, 2816, 2816 + 48, 4352, 5888, 5888 + 8 * 48, 1536 + 3]
         { 'engine' => 'vxace', 'width' => width, 'height' => height, 'tileset' => TILESET,
           'layers' => [layer(width, height, 1.0, ground), layer(width, height, 0.5, ground),
                        layer(width, height, 0.4, [1, 17, 40, 256 + 9, 256 + 70]),
                        Array.new(width * height) { |i| (i % 7).zero? ? 5 : 0 }],
           'events' => events(300, width, height, 8) }
       else
         width = 200
         height = 200
         { 'engine' => 'vxace', 'width' => width, 'height' => height, 'tileset' => TILESET,
           'layers' => [layer(width, height, 1.0, [1536 + 3, 2816]), Array.new(width * height, 0),
                        Array.new(width * height, 0), Array.new(width * height, 0)],
           'events' => events(15_000, width, height, 17) }
       end

Dir.mktmpdir do |dir|
  path = File.join(dir, 'spec.json')
  File.write(path, JSON.generate(spec))
  if kind == 'game'
    # The large project's own data, with the map in place of its first; the sheets under the
    # names its first tileset gives.
    system('ruby', File.expand_path('make_large_project.rb', __dir__), out, '236', exception: true)
    map_project = File.join(dir, 'map')
    system('ruby', File.join(fixtures, 'make-map-project.rb'), map_project, path, exception: true)
    FileUtils.cp(File.join(map_project, 'Data', 'Map001.rvdata2'), File.join(out, 'Data', 'Map001.rvdata2'))
  else
    system('ruby', File.join(fixtures, 'make-map-project.rb'), out, path, exception: true)
  end
end
sheets = if kind == 'game'
           ['Graphics/Tilesets/A1=512x384@10', 'Graphics/Tilesets/A2=512x384@20', 'Graphics/Tilesets/B=512x512@60',
            'Graphics/Characters/Actor1=384x256@100', 'Graphics/Characters/People1=384x256@110']
         else
           SHEETS
         end
system(File.join(fixtures, 'make-sheets.sh'), out, *sheets, exception: true)
