// The touch controls: each button is the key it names, pressed as the finger lands; an
// arrow held down repeats as a held key does. The keyboard button opens the device's
// own keyboard, for the names and the pause screen's codes: what it types arrives as
// input (its keys often come without a usable key name), one character at a time.
Module.vexelTouch = {
  repeatAfter: 300, repeatEvery: 60,  // milliseconds
  press: function (key) {
    const stroke = Module.vexelKeyFor(key);
    if (stroke && Module.vexelPushKey) Module.vexelPushKey(stroke[0], stroke[1]);
    Module.vexelStartAudio();
  },
  hold: function (button) {
    const key = button.dataset.key;
    const repeats = key.startsWith('Arrow');
    let timer = null;
    const release = function () {
      clearTimeout(timer);
      clearInterval(timer);
      button.classList.remove('held');
    };
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      Module.vexelShowTouch();
      release();
      button.classList.add('held');
      Module.vexelTouch.press(key);
      if (repeats) timer = setTimeout(function () {
        timer = setInterval(function () { Module.vexelTouch.press(key); }, Module.vexelTouch.repeatEvery);
      }, Module.vexelTouch.repeatAfter);
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (name) { button.addEventListener(name, release); });
    button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  }
};
document.querySelectorAll('.touch button[data-key]').forEach(Module.vexelTouch.hold);
(function () {
  const typing = document.getElementById('typing'), keyboard = document.getElementById('keyboard');
  // A space stands in the field, so that the device's backspace has something to delete.
  const ready = function () { typing.value = ' '; typing.setSelectionRange(1, 1); };
  keyboard.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    if (document.activeElement === typing) typing.blur();
    else { ready(); typing.focus(); }
  });
  // A keyboard that composes words (as phones' do) sends each step of a word as input
  // ("a", "ab", "abc"): only the text it commits at the composition's end is typed, once.
  let composing = false;
  const type = function (text) {
    Array.from(text).forEach(function (character) { Module.vexelTouch.press(character); });
  };
  typing.addEventListener('compositionstart', function () { composing = true; });
  typing.addEventListener('compositionend', function (event) {
    composing = false;
    if (event.data) type(event.data);
    ready();
  });
  typing.addEventListener('input', function (event) {
    if (composing || event.isComposing || event.inputType === 'insertCompositionText') return;
    if (event.inputType === 'deleteContentBackward') Module.vexelTouch.press('Backspace');
    else if (event.data) type(event.data);
    ready();
  });
})();
window.addEventListener('pointerdown', function (event) {
  if (event.pointerType === 'touch') Module.vexelShowTouch();
});
