#!/usr/bin/perl
# Every message box the program can show, its title and its text, read from the sources: each
# string literal that goes into a message box (directly, through a variable or a constant, or
# through a function that passes its text on to one). Prints each piece of text (split at line
# breaks) that the guide given as HTML does not contain; exits 1 when there is one.
# Usage: messages_in_guide.pl GUIDE.html SOURCE.cpp...
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));

my ($guide_file, @sources) = @ARGV;
open(my $g, '<', $guide_file) or die "$guide_file: $!";
my $guide = do { local $/; <$g> };
$guide =~ s/<[^>]*>//g;
$guide =~ s/&quot;/"/g; $guide =~ s/&lt;/</g; $guide =~ s/&gt;/>/g; $guide =~ s/&amp;/&/g;
$guide =~ s/\s+//g;

# The argument list that starts at $pos (just after an opening parenthesis).
sub span {
  my ($text, $pos) = @_;
  my ($depth, $in_string) = (1, 0);
  for (my $i = $pos; $i < length $text; ++$i) {
    my $c = substr($text, $i, 1);
    if ($in_string) {
      if ($c eq '\\') { ++$i; next; }
      $in_string = 0 if $c eq '"';
      next;
    }
    if ($c eq '"') { $in_string = 1; next; }
    ++$depth if $c eq '(';
    if ($c eq ')') { --$depth; return substr($text, $pos, $i - $pos) if $depth == 0; }
  }
  return '';
}

sub literals {
  my ($text) = @_;
  my @out;
  while ($text =~ /"((?:[^"\\]|\\.)*)"/g) { push @out, $1; }
  return @out;
}

my @pieces;
my $count = 0;

# The literals that the constants named in $text (names matching $name) stand for in $src.
sub constant_values {
  my ($src, $text, $name) = @_;
  my @found;
  while ($text =~ /\b($name)\b/g) {
    my $id = $1;
    my @values = $src =~ /\b\Q$id\E\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);/g;
    push @found, literals($_) for @values;
  }
  return @found;
}

# Each line of each text, without its blanks, that the guide must hold: those with Japanese in
# them; `{}` is where a text takes a value.
sub add_pieces {
  for my $l (@_) {
    ++$count;
    for my $piece (split /\\r\\n/, $l) {
      $piece =~ s/\\"/"/g;
      $piece =~ s/\s+//g;
      $piece =~ s/\{\}//g;
      push @pieces, $piece if $piece =~ /[^\x00-\x7F]/;
    }
  }
}

for my $file (@sources) {
  open(my $f, '<', $file) or die "$file: $!";
  my $src = do { local $/; <$f> };
  # Functions that hand a text parameter on to a message box.
  my @callers = ('ShowMessage');
  while ($src =~ /(\w+)\([^()]*const std::string& (\w+)\)\s*\{(.*?)\n\}/gs) {
    my ($name, $param, $body) = ($1, $2, $3);
    push @callers, $name if $body =~ /ShowMessage\((?:[^;]*\+\s*)?$param\b/s && $name ne 'ShowMessage';
  }
  # A lambda that shows the message and title it is given (the name lists).
  push @callers, 'names' if $src =~ /auto names = \[[^\]]*\]\([^)]*const char\* message/;
  for my $caller (@callers) {
    my @starts;
    while ($src =~ /\b\Q$caller\E\(/g) { push @starts, pos($src); }
    for my $start (@starts) {
      my $args = span($src, $start);
      next if $args eq '';
      # Identifiers whose value is a literal: a variable or constant of this file.
      add_pieces(literals($args), constant_values($src, $args, '[A-Za-z_]\w*'));
    }
  }
}
# The table of the run's failures: every text of its rows, and the constants it names, goes into
# a message box.
for my $file (@sources) {
  open(my $f, '<', $file) or die "$file: $!";
  my $src = do { local $/; <$f> };
  if ($src =~ /kFailureTable\[\]\s*=\s*\{(.*?)\n\};/s) {
    my $rows = $1;
    $rows =~ s/,\s*"(?:[^"\\]|\\.)*"\s*\}/}/g;  # a row's last field: why the structure was written
    add_pieces(literals($rows), constant_values($src, $rows, 'k[A-Z]\w*'));
  }
}
my %seen;
my $missing = 0;
for my $p (grep { !$seen{$_}++ } @pieces) {
  next if index($guide, $p) >= 0;
  print "not in the guide: $p\n";
  ++$missing;
}
print scalar(keys %seen), " texts of message boxes, ", $missing, " missing from the guide\n";
exit($missing ? 1 : 0);
