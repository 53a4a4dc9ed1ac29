#!/bin/sh
# Renders the small projects below with the installed Csound and keeps each log (the file
# written by -O) as a fixture of the error-line scan tests. Run from this folder.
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
    (cd "$work" && timeout 20 csound -W -o "$1.wav" "$1.orc" "$3" -O"$1.log" \
        </dev/null >/dev/null 2>&1)
    cp "$work/$1.log" "./$1.log"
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
a1 oscilzz 0.2, 440
out a1
endin
' one.sco
render undefined-variable 'instr 1
a1 = x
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
