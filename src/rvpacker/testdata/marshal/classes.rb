# Classes the fixtures hold, shared by make.rb and compare.rb.

require_relative '../dump_classes'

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
