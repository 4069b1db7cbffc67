// The speaker: a square wave of Web Audio. Browsers start sound only after the player
// has touched the page, so the sound is made ready at the first key or touch. Between
// tones the sound is suspended once a short silence is over, so no audio thread runs
// while the game is silent, and resumed when the next tone starts.
Module.vexelAudioState = null;
Module.vexelStartAudio = function () {
  if (Module.vexelAudioState) return;
  var AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  var context = new AudioContext();
  var oscillator = context.createOscillator();
  var gain = context.createGain();
  oscillator.type = 'square';
  gain.gain.value = 0;
  oscillator.connect(gain).connect(context.destination);
  oscillator.start();
  Module.vexelAudioState = {context: context, oscillator: oscillator, gain: gain, suspending: null};
  Module.vexelSuspendLater();
};
Module.vexelSilenceGap = VexelFacts.silenceGap;  // milliseconds of silence before the sound is suspended
Module.vexelSuspendLater = function () {
  var audio = Module.vexelAudioState;
  clearTimeout(audio.suspending);
  audio.suspending = setTimeout(function () { audio.suspending = null; audio.context.suspend(); }, Module.vexelSilenceGap);
};
// A tone of the given pitch, or silence for 0. While the page is hidden the game holds,
// and so does its tone: silent until the page is shown again.
Module.vexelToneNow = 0;
Module.vexelTone = function (hertz) {
  Module.vexelToneNow = hertz;
  var audio = Module.vexelAudioState;
  if (!audio || (document.hidden && hertz > 0)) return;
  var now = audio.context.currentTime;
  if (hertz > 0) {
    clearTimeout(audio.suspending);
    audio.suspending = null;
    if (audio.context.state !== 'running') audio.context.resume();
    audio.oscillator.frequency.setValueAtTime(hertz, now);
    audio.gain.gain.setValueAtTime(0.08, now);
  } else {
    audio.gain.gain.setValueAtTime(0, now);
    Module.vexelSuspendLater();
  }
};
window.addEventListener('pointerdown', Module.vexelStartAudio);
document.addEventListener('visibilitychange', function () {
  var hertz = Module.vexelToneNow;
  if (!Module.vexelAudioState || hertz === 0) return;
  Module.vexelTone(document.hidden ? 0 : hertz);
  Module.vexelToneNow = hertz;
});
