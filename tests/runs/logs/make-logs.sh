#!/bin/sh
# Renders the small projects below with the installed Csound, as the project compile window
# runs it (absolute paths, the orchestra's folder as working folder, the log written by -O),
# and keeps each log as a fixture of the error-line scan tests. Run from this folder. The
# log's "orchname:" line names the orchestra the run was given.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
header='sr = 44100
ksmps = 32
nchnls = 1
0dbfs = 1'
printf 'i 1 0 1\ne\n' > "$work/one.sco"

render() {  # name, orchestra body, score file
    printf '%s\n%s' "$header" "$2" > "$work/$1.orc"
    (cd "$work" && timeout 20 csound -o "$work/$1.wav" "$work/$1.orc" "$work/$3" \
        -O"$work/tmp.txt" </dev/null >/dev/null 2>&1)
    cp "$work/tmp.txt" "./$1.log"
}

# The same with the orchestra, score and wave named (each inside the work folder, in a folder
# of its own where the name has one) and with flags: name, orchestra, score, wave, flags,
# orchestra body.
render_at() {
    for f in "$2" "$3" "$4"; do mkdir -p "$work/$(dirname "$f")"; done
    printf '%s\n%s' "$header" "$6" > "$work/$2"
    [ -e "$work/$3" ] || cp "$work/one.sco" "$work/$3"
    # The flags go unquoted: split by blanks, as the window splits them.
    (cd "$(dirname "$work/$2")" && timeout 20 csound $5 -o "$work/$4" "$work/$2" "$work/$3" \
        -O"$work/tmp.txt" </dev/null >/dev/null 2>&1)
    cp "$work/tmp.txt" "./$1.log"
}

render clean 'instr 1
a1 oscili 0.2, 440
out a1
endin
' one.sco
render init-soundin 'instr 1
a1 soundin "missing_file.wav"
out a1
endin
' one.sco
render init-ftable 'instr 1
ifn = 7
a1 oscili 0.2, 440, ifn
out a1
endin
' one.sco
render syntax 'instr 1
a1 oscili 0.2, 440
out a1 +
endin
' one.sco
render unknown-opcode 'instr 1
a1 oscilXX 0.5, 440
out a1
endin
' one.sco
render undefined-variable 'instr 1
a1 = kundef
out a1
endin
' one.sco
# A wrong argument list: Csound names the line after the argument types it found.
render wrong-arguments 'instr 1
kenv linseg 0, 1, 1
asig poscil 0.3*kenv
out asig
endin
' one.sco
# The same with a constant: Csound echoes the source line ("kenv line 0 ...") first.
render wrong-arguments-echo 'instr 1
kenv line 0, 1
a1 oscili kenv, 440
out a1
endin
' one.sco
# An instrument without endin: the parser stops at the next instr.
render missing-endin 'instr 1
a1 oscili 0.2, 440
out a1

instr 2
a1 oscili 0.2, 440
out a1
endin
' one.sco
# The same faults in an included file: Csound's line numbers are that file's.
printf 'instr 2\n\n\na1 oscilXX 0.5, 440\nout a1\nendin\n' > "$work/included-opcode.inc"
render include-unknown-opcode 'instr 1
a1 oscili 0.2, 440
out a1
endin
#include "included-opcode.inc"
' one.sco
printf 'instr 2\n\nasig poscil 0.3\nout asig\nendin\n' > "$work/included-arguments.inc"
render include-wrong-arguments '#include "included-arguments.inc"
instr 1
a1 oscili 0.2, 440
out a1
endin
' one.sco
printf 'instr 2\n\n\na1 = kundef\nout a1\nendin\n' > "$work/included-variable.inc"
render include-undefined-variable '#include "included-variable.inc"
instr 1
a1 oscili 0.2, 440
out a1
endin
' one.sco
printf 'i 1 0 1\ni 1 x 1\ne\n' > "$work/bad-field.sco"
render score-bad-field 'instr 1
a1 oscili 0.2, 440
out a1
endin
' bad-field.sco
printf 'i 1 0 1\nf 1 0 1024 10 1\ni "nope" 0 1\ne\n' > "$work/missing-instr.sco"
render score-missing-instrument 'instr 1
a1 oscili 0.2, 440
out a1
endin
' missing-instr.sco
# A file name in Windows-1252 (not UTF-8) ends up in the log as it is.
render init-latin1 "$(printf 'instr 1\n\n\na1 soundin "caf\351.wav"\nout a1\nendin\n')
" one.sco
# A project whose name holds the word "error": the log names it before the real error.
render my-error-song 'instr 1
a1 soundin "missing_file.wav"
out a1
endin
' one.sco
# Paths that hold the word "error": Csound echoes them (orchname:, the wave it writes, with -v
# its search folders and the parse tree) before the real error.
render_at error-folder error/error.orc one.sco error/error.wav '' 'instr 1
ifn = 7
a1 oscili 0.2, 440, ifn
out a1
endin
'
render_at error-folder-syntax error/error.orc one.sco error/error.wav '' 'instr 1
a1 oscili 0.2, 440
out a1 +
endin
'
render_at error-tests-folder error-tests/song.orc one.sco error-tests/song.wav '' 'instr 1
a1 = kundef
out a1
endin
'
render_at error-score-and-wave songs/song.orc songs/error.sco songs/error.wav '' 'instr 1
ifn = 7
a1 oscili 0.2, 440, ifn
out a1
endin
'
render_at error-folder-verbose error/error.orc one.sco error/error.wav -v 'instr 1
a1 soundin "missing_file.wav"
out a1
endin
'
