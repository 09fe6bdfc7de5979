# Compares the data files of two Data folders deeply, as the engine would see them:
#   ruby check_projects.rb ORIGINAL_DATA PACKED_DATA EXT
# Allowed differences: a String's encoding (packed Strings are marked UTF-8) and shared
# references coming back as copies. Scripts data is compared by id, title and text.
# Prints each difference and exits 1 when there is any.
# Other scripts may require it for `same?` alone.
require_relative 'rpg_classes'

$differences = []

def differ(path, message)
  $differences << "#{path}: #{message}"
  false
end

def same_float?(a, b)
  return b.nan? if a.nan?
  [a].pack('E') == [b].pack('E')
end

def same?(a, b, path)
  case a
  when nil, true, false then a.equal?(b) || differ(path, "#{a.inspect} became #{b.inspect}")
  when Integer then (b.is_a?(Integer) && a == b) || differ(path, "#{a.inspect} became #{b.inspect}")
  when Float then (b.is_a?(Float) && same_float?(a, b)) || differ(path, "#{a.inspect} became #{b.inspect}")
  when Symbol then (b.is_a?(Symbol) && a == b) || differ(path, "#{a.inspect} became #{b.inspect}")
  when String
    (b.instance_of?(String) && a.b == b.b) || differ(path, "#{a.inspect} became #{b.inspect}")
  when Array
    return differ(path, "Array became #{b.class}") unless b.instance_of?(Array)
    return differ(path, "#{a.size} items became #{b.size}") unless a.size == b.size
    a.each_index.map { |i| same?(a[i], b[i], "#{path}[#{i}]") }.all?
  when Hash
    return differ(path, "Hash became #{b.class}") unless b.instance_of?(Hash)
    pairs_a = a.to_a
    pairs_b = b.to_a
    return differ(path, "#{pairs_a.size} entries became #{pairs_b.size}") unless pairs_a.size == pairs_b.size
    pairs_a.each_index.map do |i|
      same?(pairs_a[i][0], pairs_b[i][0], "#{path}{key #{i}}") &&
        same?(pairs_a[i][1], pairs_b[i][1], "#{path}{#{pairs_a[i][0].inspect}}")
    end.all?
  else
    return differ(path, "#{a.class} became #{b.class}") unless b.instance_of?(a.class)
    names = a.instance_variables
    return differ(path, "variables #{names} became #{b.instance_variables}") unless names == b.instance_variables
    names.map { |n| same?(a.instance_variable_get(n), b.instance_variable_get(n), "#{path}.#{n}") }.all?
  end
end

# A blank title comes back as the name unpacking gave it.
def scripts_view(records)
  records.map do |id, title, code|
    text = Zlib::Inflate.inflate(code)
    title = text.strip.empty? ? 'Separator' : 'Script' if title.strip.empty?
    [id, title, text]
  end
end

if $PROGRAM_NAME == __FILE__
  original_dir, packed_dir, ext = ARGV
  abort('usage: check_projects.rb ORIGINAL PACKED EXT') unless ext

  originals = Dir.children(original_dir).select { |n| n.end_with?(".#{ext}") }.sort
  originals.each do |name|
    packed_path = File.join(packed_dir, name)
    unless File.exist?(packed_path)
      differ(name, 'not packed')
      next
    end
    a = Marshal.load(File.binread(File.join(original_dir, name)))
    b = Marshal.load(File.binread(packed_path))
    if name.start_with?('Scripts.')
      same?(scripts_view(a), scripts_view(b), name)
    else
      same?(a, b, name)
    end
  end

  if $differences.empty?
    puts "#{originals.size} data files alike"
  else
    puts $differences.first(40)
    exit 1
  end
end
