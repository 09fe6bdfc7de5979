# Minimal stand-ins for the engine's runtime classes, enough to dump and load game data.
require 'zlib'

require_relative '../dump_classes'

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
    class Page; end
  end
  class BaseItem
    class Feature; end
  end
  class UsableItem
    class Damage; end
    class Effect; end
  end
  class Class
    class Learning; end
  end
  class Skill; end
  class Weapon; end
  class Armor; end
  class Enemy
    class Action; end
    class DropItem; end
  end
  class State; end
  class Animation
    class Frame; end
    class Timing; end
  end
end

# An object of `klass` with the given instance variables, in this order.
def obj(klass, ivars = {})
  o = klass.allocate
  ivars.each { |name, value| o.instance_variable_set("@#{name}", value) }
  o
end
