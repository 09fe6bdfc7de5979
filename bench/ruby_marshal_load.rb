# Ruby's own load of a project's data files, for the conversion benchmark's game project:
#   ruby ruby_marshal_load.rb DATA_FOLDER   -> prints "read <s>\nload <s>"
# "read" is reading every data file's bytes, "load" is Marshal.load of them all, with the
# engine's classes as the tests' stand-ins.
require_relative '../src/rvpacker/testdata/projects/rpg_classes'

data = ARGV.fetch(0)
files = Dir.children(data).select { |n| n =~ /\.r[xv]data2?\z/ }.sort

t0 = Process.clock_gettime(Process::CLOCK_MONOTONIC)
bytes = files.map { |name| File.binread(File.join(data, name)) }
t1 = Process.clock_gettime(Process::CLOCK_MONOTONIC)
bytes.each { |b| Marshal.load(b) }
t2 = Process.clock_gettime(Process::CLOCK_MONOTONIC)
puts "read #{t1 - t0}"
puts "load #{t2 - t1}"
