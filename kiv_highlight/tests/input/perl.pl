#!/usr/bin/perl
use strict;
my $name = "hi $x";
my @a = qw(a b c);
print "ok\n" if $name =~ m/h+/i;
