# Minimal stand-ins for the engine's runtime classes, enough to dump and load game data.
require 'zlib'

class Table
  attr_reader :dims, :xsize, :ysize, :zsize, :data

  def initialize(x, y = 1, z = 1)
    @dims = z > 1 ? 3 : (y > 1 ? 2 : 1)
    @xsize = x
    @ysize = y
    @zsize = z
    @data = Array.new(x * y * z, 0)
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

module RPG
  class Map; end
  class MapInfo; end
  class Event
    class Page
      class Condition; end
      class Graphic; end
    end
  end
  class EventCommand; end
  class MoveRoute; end
  class MoveCommand; end
  class CommonEvent; end
  class AudioFile; end
  class BGM < AudioFile; end
  class BGS < AudioFile; end
  class ME < AudioFile; end
  class SE < AudioFile; end
  class System
    class Words; end
    class Vehicle; end
    class Terms; end
    class TestBattler; end
  end
  class Actor; end
  class Item; end
  class Tileset; end
  class Area; end
  class Troop
    class Member; end
  end
end

# An object of `klass` with the given instance variables, in this order.
def obj(klass, ivars = {})
  o = klass.allocate
  ivars.each { |name, value| o.instance_variable_set("@#{name}", value) }
  o
end
