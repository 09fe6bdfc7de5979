# The Ruby baseline for the conversion benchmark: the same files through Ruby's own
# Marshal and YAML.
#   ruby ruby_baseline.rb DATA_FOLDER WORK_FOLDER   -> prints "unpack <s>\npack <s>"
require_relative '../src/rvpacker/testdata/projects/rpg_classes'
require 'yaml'
require 'fileutils'

module RPG; class BaseItem; class Feature; end; end; class Class; end; class Skill; end; class Weapon; end
  class Armor; end; class Enemy; end; class State; end; class Animation; class Frame; end; end; end

data, work = ARGV
FileUtils.mkdir_p(File.join(work, 'YAML'))
FileUtils.mkdir_p(File.join(work, 'Data'))
files = Dir.children(data).select { |n| n.end_with?('.rvdata2') }.sort

t0 = Process.clock_gettime(Process::CLOCK_MONOTONIC)
files.each do |name|
  value = Marshal.load(File.binread(File.join(data, name)))
  File.write(File.join(work, 'YAML', name.sub('.rvdata2', '.yaml')), YAML.dump(value))
end
t1 = Process.clock_gettime(Process::CLOCK_MONOTONIC)
files.each do |name|
  value = YAML.unsafe_load(File.read(File.join(work, 'YAML', name.sub('.rvdata2', '.yaml'))))
  File.binwrite(File.join(work, 'Data', name), Marshal.dump(value))
end
t2 = Process.clock_gettime(Process::CLOCK_MONOTONIC)
puts "unpack #{t1 - t0}"
puts "pack #{t2 - t1}"
