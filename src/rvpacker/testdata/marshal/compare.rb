#!/usr/bin/env ruby
# ruby compare.rb ORIGINAL COPY [ORIGINAL COPY ...]: exit 0 when each pair of files
# loads as deeply equal values; prints every pair that differs.
# Shared references may come back as copies; everything else must match: classes,
# instance variables in order, String bytes and encodings, Float bits.
require_relative 'classes'

def extensions(x)
  x.singleton_class.included_modules - x.class.included_modules
end

def same(a, b, path)
  fail "#{path}: class #{a.class} vs #{b.class}" unless a.class == b.class
  case a
  when Float
    same_float = a.nan? ? b.nan? : [a].pack('G') == [b].pack('G')
    fail "#{path}: #{a} vs #{b}" unless same_float
  when String
    fail "#{path}: #{a.inspect} vs #{b.inspect}" unless a.b == b.b && a.encoding == b.encoding
  when Array
    fail "#{path}: length #{a.size} vs #{b.size}" unless a.size == b.size
    a.each_with_index { |x, i| same(x, b[i], "#{path}[#{i}]") }
  when Hash
    fail "#{path}: keys #{a.keys} vs #{b.keys}" unless a.keys == b.keys
    a.each_key { |k| same(a[k], b[k], "#{path}[#{k.inspect}]") }
    same(a.default, b.default, "#{path}.default")
  when Struct
    same(a.to_a, b.to_a, "#{path}.members")
  when Regexp
    fail "#{path}: #{a.inspect} vs #{b.inspect}" unless a == b && a.encoding == b.encoding
  when Integer, Symbol, NilClass, TrueClass, FalseClass, Module
    fail "#{path}: #{a.inspect} vs #{b.inspect}" unless a == b
  end
  unless a.is_a?(Integer) || a.is_a?(Float) || a.is_a?(Symbol) || a.is_a?(Module)
    fail "#{path}: extended by #{extensions(a)} vs #{extensions(b)}" \
      unless extensions(a) == extensions(b)
    names = a.instance_variables
    fail "#{path}: ivars #{names} vs #{b.instance_variables}" unless names == b.instance_variables
    names.each { |n| same(a.instance_variable_get(n), b.instance_variable_get(n), "#{path}.#{n}") }
  end
end

failures = ARGV.each_slice(2).count do |original, copy|
  same(Marshal.load(File.binread(original)), Marshal.load(File.binread(copy)), 'root')
  false
rescue StandardError => e
  puts "#{File.basename(original)}: #{e.message}"
  true
end
exit(failures.zero? ? 0 : 1)
