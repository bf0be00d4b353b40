# Seals the installation's file list into the checking program: writes the list's SHA-256 over
# the 64 places that follow the marker in the program's file (installation/SealedListDigest.cpp), so
# that a list rewritten after the installation was made is told from the one it was made with.
# Sealing a program again replaces the digest; a program with no such place, or more than one,
# is refused. Perl, which every Debian system has, rewrites the bytes in place.
#   vertebra_seal_checker(<program> <digest>)

function(vertebra_seal_checker program digest)
    if(NOT digest MATCHES "^[0-9a-f]+$")
        message(FATAL_ERROR "not a SHA-256 to seal into ${program}: ${digest}")
    endif()
    string(LENGTH "${digest}" length)
    if(NOT length EQUAL 64)
        message(FATAL_ERROR "not a SHA-256 to seal into ${program}: ${digest}")
    endif()
    execute_process(COMMAND perl -e [=[
        my ($file, $digest) = @ARGV;
        open(my $in, '<:raw', $file) or die "cannot read $file: $!\n";
        my $bytes = do { local $/; <$in> };
        close($in);
        my $places = () = $bytes =~ /VERTEBRA-SEALED-FILE-LIST-SHA256:[-0-9a-f]{64}/g;
        die "$file has $places places for the file list's digest, not one\n" if $places != 1;
        $bytes =~ s/(VERTEBRA-SEALED-FILE-LIST-SHA256:)[-0-9a-f]{64}/$1$digest/;
        open(my $out, '+<:raw', $file) or die "cannot write $file: $!\n";
        print $out $bytes or die "cannot write $file: $!\n";
        close($out) or die "cannot write $file: $!\n";
    ]=] "${program}" "${digest}" RESULT_VARIABLE status ERROR_VARIABLE why)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the file list's digest could not be sealed into ${program}: ${why}")
    endif()
endfunction()
