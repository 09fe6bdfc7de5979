# The engine's classes that dump themselves as bytes, shared by the fixture scripts of
# marshal/ and projects/ (and the benchmark).

# A grid of 16-bit cells: dims, sizes and count, then the cells, x fastest. As in the
# engine, the count of dimensions is the count of sizes given, whatever their values.
class Table
  attr_reader :dims, :xsize, :ysize, :zsize, :data

  def initialize(x, y = nil, z = nil, data = nil)
    @dims = z ? 3 : (y ? 2 : 1)
    @xsize = x
    @ysize = y || 1
    @zsize = z || 1
    y = @ysize
    z = @zsize
    @data = data || Array.new(x * y * z, 0)
  end

  def [](x, y = 0, z = 0)
    @data[x + (y + z * @ysize) * @xsize]
  end

  def []=(*args)
    value = args.pop
    x, y, z = args
    @data[x + ((y || 0) + (z || 0) * @ysize) * @xsize] = value
  end

  def _dump(_level)
    [@dims, @xsize, @ysize, @zsize, @data.size].pack('l5') + @data.pack('s*')
  end

  def self._load(bytes)
    dims, x, y, z, total = bytes.unpack('l5')
    table = allocate
    table.instance_variable_set(:@dims, dims)
    table.instance_variable_set(:@xsize, x)
    table.instance_variable_set(:@ysize, y)
    table.instance_variable_set(:@zsize, z)
    table.instance_variable_set(:@data, bytes[20, total * 2].to_s.unpack('s*'))
    table
  end
end

class Color
  attr_reader :red, :green, :blue, :alpha

  def initialize(r, g, b, a = 255.0)
    @red, @green, @blue, @alpha = r.to_f, g.to_f, b.to_f, a.to_f
  end

  def _dump(_level)
    [@red, @green, @blue, @alpha].pack('E4')
  end

  def self._load(bytes)
    new(*bytes.unpack('E4'))
  end
end

class Tone
  attr_reader :red, :green, :blue, :gray

  def initialize(r, g, b, gray = 0.0)
    @red, @green, @blue, @gray = r.to_f, g.to_f, b.to_f, gray.to_f
  end

  def _dump(_level)
    [@red, @green, @blue, @gray].pack('E4')
  end

  def self._load(bytes)
    new(*bytes.unpack('E4'))
  end
end

class Rect
  def initialize(x, y, w, h)
    @x, @y, @width, @height = x, y, w, h
  end

  def _dump(_level)
    [@x, @y, @width, @height].pack('l4')
  end

  def self._load(bytes)
    new(*bytes.unpack('l4'))
  end
end
