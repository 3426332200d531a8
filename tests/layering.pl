#!/usr/bin/perl
# Checks the house's layering: every include of src/ and tools/ points to a room the including room
# may use (the core downwards, the backends to the core's interfaces only, the programs to
# anything), and no file reaches itself through its includes.
# Usage: perl tests/layering.pl SOURCE_DIR
use strict;
use warnings;
use File::Find;

my $root = shift // '.';
chdir $root or die "layering: no folder $root\n";

# The rooms each room may include from (its own always).
my %may = (
  'src/common' => [],
  'src/window' => ['src/common'],
  'src/uia'    => ['src/common'],
  'src/edge'   => ['src/common', 'src/uia'],
  'src/walk'   => ['src/common', 'src/window', 'src/uia', 'src/edge'],
  'src/app'    => ['src/common', 'src/window', 'src/uia', 'src/edge', 'src/walk'],
  'src/sim'    => ['src/common', 'src/window', 'src/uia', 'src/edge'],
  'src/win32'  => ['src/common', 'src/window', 'src/uia'],
  'src/atspi'  => ['src/common', 'src/uia'],
  'src/linux'  => ['src/common'],
  'tools/sim'  => ['src/common', 'src/window', 'src/uia', 'src/edge', 'src/walk', 'src/app',
                   'src/sim'],
  'tools/win'  => ['src/common', 'src/window', 'src/uia', 'src/edge', 'src/walk', 'src/app',
                   'src/sim', 'src/win32', 'tools/sim'],
  'tools/engine' => ['src/common', 'src/window', 'src/uia', 'src/edge', 'src/walk', 'src/app',
                     'src/sim', 'src/atspi', 'src/linux', 'tools/sim'],
  'tools/bench' => ['src/common', 'src/window', 'src/uia', 'src/edge', 'src/walk', 'src/app',
                    'src/sim', 'tools/sim'],
);

my @files;
find(sub { push @files, $File::Find::name if /\.(h|cpp|c)$/ }, 'src', 'tools');
my %is_file = map { $_ => 1 } @files;

sub room_of { my ($f) = @_; $f =~ m{^((?:src|tools)/[^/]+)/} ? $1 : '' }

# Where an include resolves: beside the file, from src/, or as "sim_command/NAME" from tools/sim
# (the command's folder).
sub resolve {
  my ($from, $name) = @_;
  (my $dir = $from) =~ s{/[^/]+$}{};
  (my $command = $name) =~ s{^sim_command/}{tools/sim/};
  for my $candidate ("$dir/$name", "src/$name", $command) {
    return $candidate if $is_file{$candidate};
  }
  return undef;
}

# The headers the build makes; any other include that resolves nowhere is a fault, so that no
# include escapes the check by a path this test does not know.
my %generated = map { $_ => 1 } qw(trelbick_version.h);

my (@faults, %edges);
for my $file (sort @files) {
  my $room = room_of($file);
  if (!exists $may{$room}) {
    push @faults, "$file: the room $room has no place in the layering";
    next;
  }
  my %allowed = map { $_ => 1 } ($room, @{ $may{$room} });
  open my $in, '<', $file or die "layering: $file: $!\n";
  while (my $line = <$in>) {
    next unless $line =~ /^\s*#\s*include\s+"([^"]+)"/;
    my $name = $1;
    my $target = resolve($file, $name);
    if (!defined $target) {
      push @faults, "$file:$.: includes $name, which is no file of src/ or tools/"
        unless $generated{$name};
      next;
    }
    push @{ $edges{$file} }, $target;
    my $to = room_of($target);
    push @faults, "$file:$.: includes $target ($to is not below $room)" unless $allowed{$to};
  }
  close $in;
}

# No circle: a depth-first walk that meets a file still open has found one.
my %state;    # 1: open, 2: done
sub visit {
  my ($file, @path) = @_;
  return if ($state{$file} // 0) == 2;
  if (($state{$file} // 0) == 1) {
    my @circle = (@path[(grep { $path[$_] eq $file } 0 .. $#path)[0] .. $#path], $file);
    push @faults, "a circle of includes: " . join(' -> ', @circle);
    return;
  }
  $state{$file} = 1;
  visit($_, @path, $file) for @{ $edges{$file} // [] };
  $state{$file} = 2;
}
visit($_) for sort @files;

print "$_\n" for @faults;
printf "layering: %d files, %d includes, %d faults\n", scalar @files,
  scalar(map { @$_ } values %edges), scalar @faults;
exit(@faults ? 1 : 0);
