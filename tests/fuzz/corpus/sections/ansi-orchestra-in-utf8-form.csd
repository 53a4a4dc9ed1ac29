<CsoundSynthesizer>

<CsOptions>
</CsOptions>

<CsInstruments>


	sr     = 22050
	kr     = 2205
	ksmps  = 10
	nchnls = 1

; plain sine with an envelope
instr 1
  kenv linseg 0, p3/2, p4, p3/2, 0
  a1 oscili kenv, cpspch(p5)
  out a1
endin

/* noise, filtered */
instr 2
  a1 rand p4
  a2 butterlp a1, 800
  out a2 ; café € * 0.5
endin


</CsInstruments>

<CsScore>

f 1 0 4096 10 1
i 1 0 0.005�0.5 8.09
i 2 0.002 0.003 0.2
e


</CsScore>

</CsoundSynthesizer>

