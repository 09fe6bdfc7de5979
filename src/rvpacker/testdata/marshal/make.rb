#!/usr/bin/env ruby
# Writes the reader's fixtures with Ruby's own Marshal.dump: run from anywhere,
#   ruby src/rvpacker/testdata/marshal/make.rb
# Each NAME.bin holds one value; the C++ tests check what the reader makes of it.
require_relative 'classes'

DIR = __dir__

def fixture(name, value)
  File.binwrite(File.join(DIR, "#{name}.bin"), Marshal.dump(value))
end

fixture 'immediates', [nil, true, false]
fixture 'fixnums', [0, 1, -1, 122, 123, -123, -124, 255, 256, -256, -257, 65_535, 65_536,
                    -65_536, 2**24, -2**24 - 1, 2**30 - 1, -2**30, 2**31 - 1, -2**31]
fixture 'bignums', [2**62, 2**64, -2**63, -(2**63 + 1), 2**100]
fixture 'floats', [1.5, -0.0, Float::INFINITY, -Float::INFINITY, Float::NAN, 0.1, 1e21,
                   1.5e-7, 3.0]
fixture 'strings', ['plain ascii', 'utf-8 text é', 'us-ascii'.encode('US-ASCII'),
                    "binary \xff\x00".b, 'シフト'.encode('Shift_JIS'),
                    'もう一つ'.encode('Shift_JIS'), '']
fixture 'symbols', [:none, :rain, :storm, :none, :"é", { a: 1, b: :a }]
fixture 'hash_default', Hash.new(7).merge!(1 => 'one', 'two' => 2)
fixture 'struct', Point.new(3, 'four')
sjis_regexp = Regexp.new('あ'.encode('Shift_JIS'))
# The Regexp's place in the object table comes before its encoding name's.
fixture 'regexp', [/ab+c/ix, /é/, sjis_regexp, 'あ'.encode('Shift_JIS'), sjis_regexp]
fixture 'user_defined', [Table.new(3, 2, nil, [1, 2, 3, 4, 5, -1]), Color.new(255.0, 128.0, 0.0),
                         Tone.new(-34.0, 0.0, 17.0, 68.0)]
fixture 'object', RPG::EventCommand.new(101, 0, ['', 0, 0, 2])
fixture 'objects', [RPG::AudioFile.new('A', 80), RPG::AudioFile.new('B', 90, 50)]
fixture 'user_marshal', Pair.new(1, 'two')
fixture 'extended', 'plain'.dup.extend(Marker)
fixture 'user_class', [TaggedString.new('tagged'), TaggedArray.new([1, 2])]
fixture 'class_module', [String, Kernel, RPG::AudioFile]

audio = RPG::AudioFile.new('Town', 80)
text = 'shared'
fixture 'shared', [audio, audio, text, [text], 1.5, 1.5]

loop_array = []
loop_array << loop_array
fixture 'cyclic_array', loop_array

node = RPG::EventCommand.new(0, 0, [])
node.instance_variable_set(:@parameters, [node])
fixture 'cyclic_object', node

# Engines built on Ruby 1.8 stored a Float as its "%.16g" text, a NUL, and mantissa
# bytes; today's Ruby still loads it. Written by hand: Marshal.dump no longer makes it.
old = '0.80000000000000004'.b + "\x00\x99\x9a".b
File.binwrite(File.join(DIR, 'old_float.bin'),
              "\x04\x08[\x06f".b + [old.bytesize + 5].pack('C') + old)
