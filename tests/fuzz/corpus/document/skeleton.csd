
<CsoundSynthesizer>

<CsOptions>
</CsOptions>

<CsInstruments>
</CsInstruments>

<CsScore>
</CsScore>

</CsoundSynthesizer>

