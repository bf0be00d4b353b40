#!/usr/bin/perl
# The notices of the third-party code compiled into the Qt libraries and plugins that the Windows
# folder ships, made from what the Qt kit was built of: its list of every file of Qt's source
# compiled or included into them (notices/used-files.txt) against the attribution files that
# Qt's source carries (qt_attribution.json), with each licence text named there.
#   qt-third-party-notices.pl KIT OUTPUT
#
# An attribution covers the files it names ("Files", relative to its folder), or the folder it
# names ("Path"), or else its whole folder; a few files of Qt are generated from a third party's
# data kept elsewhere in the source (%DERIVED), a few are left out of their attribution (%ALSO). It fails, writing nothing, when a used file under
# a 3rdparty folder is covered by no attribution, or a licence text it names is not in the kit,
# or it names none and is not in the public domain: code whose notice is missing is never
# shipped silently.
use strict;
use warnings;
use File::Find;
use JSON::PP;

my %DERIVED = ('src/gui/painting/webgradients.cpp' => 'util/gradientgen/webgradients.css');
# Files of a third party's code that its attribution's "Files" leaves out, by the attribution's
# Id: the Keccak reference code's two settings headers, compiled with the rest of it.
my %ALSO = ('sha3_keccak' => ['src/3rdparty/sha3/KeccakF-1600-int-set.h',
                             'src/3rdparty/sha3/KeccakF-1600-opt64-settings.h']);

@ARGV == 2 or die "usage: qt-third-party-notices.pl KIT OUTPUT\n";
my ($kit, $output) = @ARGV;
my $source = "$kit/notices/qtbase";

sub slurp {
    my ($file) = @_;
    open(my $in, '<:raw', $file) or die "qt-third-party-notices: cannot read $file: $!\n";
    local $/;
    my $text = <$in>;
    return $text;
}

# Paths as "a/b/c", without "." and "..".
sub normal {
    my @parts;
    for my $part (split m{/}, shift) {
        next if $part eq '' || $part eq '.';
        if ($part eq '..') { pop @parts; next; }
        push @parts, $part;
    }
    return join('/', @parts);
}

my @used = grep { length } split /\n/, slurp("$kit/notices/used-files.txt");
die "qt-third-party-notices: $kit/notices/used-files.txt lists no file\n" unless @used;
my %used_as = map { $_ => $_ } @used;
while (my ($made, $from) = each %DERIVED) { $used_as{$from} = $made if exists $used_as{$made}; }

my @attribution_files;
find({ no_chdir => 1, wanted => sub { push @attribution_files, $_ if m{/qt_attribution\.json$} } },
     $source);
die "qt-third-party-notices: no attribution file in $source\n" unless @attribution_files;

# Duplicate keys (some files keep a note under the same key) take the last; strings may hold
# line breaks.
my $json = JSON::PP->new->loose->relaxed;
my (@notices, %covered);
for my $file (sort @attribution_files) {
    my $folder = normal(substr($file, length($source) + 1) =~ s{/?qt_attribution\.json$}{}r);
    my $parsed = eval { $json->decode(slurp($file)) }
        or die "qt-third-party-notices: $file is not an attribution file: $@";
    for my $entry (ref $parsed eq 'ARRAY' ? @$parsed : ($parsed)) {
        my @scope = $entry->{Files} ? map { normal("$folder/$_") } split ' ', $entry->{Files}
                  : $entry->{Path}  ? (normal("$folder/$entry->{Path}"))
                  :                   ($folder);
        my @hits;
        for my $path (sort keys %used_as) {
            push @hits, $used_as{$path} if grep { $path eq $_ || index($path, "$_/") == 0 } @scope;
        }
        push @hits, grep { exists $used_as{$_} } @{ $ALSO{ $entry->{Id} // '' } // [] };
        next unless @hits;
        $covered{$_} = 1 for @hits;
        my @licences = $entry->{LicenseFiles} ? @{ $entry->{LicenseFiles} }
                     : $entry->{LicenseFile}  ? ($entry->{LicenseFile}) : ();
        # Code placed in the public domain has no licence text; its statement is its copyright.
        die "qt-third-party-notices: $entry->{Name} ($file) names no licence text\n"
            unless @licences || ($entry->{License} // '') =~ /^public domain$/i;
        my @texts = map {
            my $path = normal("$folder/$_");
            -f "$source/$path" or die "qt-third-party-notices: the licence text $path of $entry->{Name} is not in the kit\n";
            [$path, slurp("$source/$path")]
        } @licences;
        push @notices, { entry => $entry, texts => \@texts, files => [sort @hits] };
    }
}

my @uncovered = grep { m{(^|/)3rdparty/} && !$covered{$_} } @used;
if (@uncovered) {
    die "qt-third-party-notices: third-party code compiled into the shipped Qt libraries has no "
      . "attribution, so no notice:\n" . join('', map { "  $_\n" } @uncovered);
}

sub field { my ($v) = @_; $v //= ''; $v =~ s/\s*\n\s*/\n    /g; return $v; }

my $text = "THIRD-PARTY CODE IN THE QT LIBRARIES AND PLUGINS OF THIS FOLDER\n"
         . "(Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, Qt6PrintSupport.dll, platforms/qwindows.dll,\n"
         . "styles/qwindowsvistastyle.dll)\n\n"
         . "Each part of Qt's source below is compiled into those files. Its name, version,\n"
         . "copyright and licence are those that Qt's source states for it; the files it was\n"
         . "compiled from follow each, relative to Qt's source (qtbase).\n";
for my $notice (sort { lc $a->{entry}{Name} cmp lc $b->{entry}{Name} || $a->{entry}{Id} cmp $b->{entry}{Id} } @notices) {
    my $e = $notice->{entry};
    $text .= "\n" . ('=' x 78) . "\n" . $e->{Name} . "\n" . ('=' x 78) . "\n";
    $text .= "Version:    " . field($e->{Version}) . "\n" if defined $e->{Version};
    $text .= "Homepage:   " . field($e->{Homepage}) . "\n" if defined $e->{Homepage};
    $text .= "Used:       " . field($e->{QtUsage}) . "\n" if defined $e->{QtUsage};
    $text .= "Copyright:  " . field($e->{Copyright}) . "\n";
    $text .= "Licence:    " . field($e->{License})
           . (defined $e->{LicenseId} ? " (" . field($e->{LicenseId}) . ")" : "") . "\n";
    $text .= "Files:      " . join("\n            ", @{ $notice->{files} }) . "\n";
    for my $licence (@{ $notice->{texts} }) {
        $text .= "\n--- " . $licence->[0] . "\n\n" . $licence->[1];
        $text .= "\n" unless $licence->[1] =~ /\n\z/;
    }
}
open(my $out, '>:raw', "$output.partial") or die "qt-third-party-notices: cannot write $output: $!\n";
print $out $text;
close($out) or die "qt-third-party-notices: cannot write $output: $!\n";
rename("$output.partial", $output) or die "qt-third-party-notices: cannot write $output: $!\n";
