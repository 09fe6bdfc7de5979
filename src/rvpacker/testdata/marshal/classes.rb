# Classes the fixtures hold, shared by make.rb and compare.rb.

# Dumps itself as bytes, like the engine's Table (dims, sizes, then 16-bit cells).
class Table
  attr_reader :xsize, :ysize, :zsize, :data

  def initialize(xsize, ysize = 1, zsize = 1, data = nil)
    @xsize, @ysize, @zsize = xsize, ysize, zsize
    @data = data || Array.new(xsize * ysize * zsize, 0)
  end

  def _dump(_level)
    dims = @zsize > 1 ? 3 : @ysize > 1 ? 2 : 1
    [dims, @xsize, @ysize, @zsize, @data.size].pack('l5') + @data.pack('s*')
  end

  def self._load(bytes)
    _dims, x, y, z, n = bytes.unpack('l5')
    new(x, y, z, bytes[20, n * 2].unpack('s*'))
  end
end

class Color
  attr_reader :red, :green, :blue, :alpha

  def initialize(red, green, blue, alpha = 255.0)
    @red, @green, @blue, @alpha = red, green, blue, alpha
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

  def initialize(red, green, blue, gray = 0.0)
    @red, @green, @blue, @gray = red, green, blue, gray
  end

  def _dump(_level)
    [@red, @green, @blue, @gray].pack('E4')
  end

  def self._load(bytes)
    new(*bytes.unpack('E4'))
  end
end

module RPG
  class EventCommand
    def initialize(code = 0, indent = 0, parameters = [])
      @code, @indent, @parameters = code, indent, parameters
    end
  end

  class AudioFile
    def initialize(name = '', volume = 100, pitch = 100)
      @name, @volume, @pitch = name, volume, pitch
    end
  end
end

# marshal_dump / marshal_load: the 'U' form.
class Pair
  attr_reader :left, :right

  def initialize(left, right)
    @left, @right = left, right
  end

  def marshal_dump
    [@left, @right]
  end

  def marshal_load(array)
    @left, @right = array
  end
end

module Marker; end
class TaggedString < String; end
class TaggedArray < Array; end
Point = Struct.new(:x, :y)
