#!/usr/bin/perl
# A Japanese manual page as groff can fill it: a line may break after any Japanese character
# but before a closing mark (\:), and a line of text that ends in Japanese joins a next one
# that starts so without the blank a line end makes (\c), as Japanese puts no blanks between
# words; a paragraph's tag (after .TP) stays a line of its own.
#   ja-line-breaks.pl < page.in > page
use strict;
use warnings;
use open qw(:std :encoding(UTF-8));
local $/;
my $page = <STDIN>;
my $japanese = qr/[\x{3001}-\x{30ff}\x{4e00}-\x{9fff}\x{ff01}-\x{ffef}]/;
$page =~ s/($japanese)(?![、。）」)])/$1\\:/g;
$page =~ s/^(?<!\.TP\n)([^.\n][^\n]*)\\:\n(?=$japanese)/$1\\:\\c\n/mg;
print $page;
