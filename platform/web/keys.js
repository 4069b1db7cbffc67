// The keyboard: a key of the page as the key the game reads, and which of the page's
// controls or the game has the keyboard's focus.

// The key the game reads for a key of the page (KeyboardEvent.key): an extended key's
// scan code, a named key's character and scan code, or a character; null for others.
Module.vexelKeyFor = function (key) {
  if (key in VexelFacts.scans) return [0, VexelFacts.scans[key]];
  if (key in VexelFacts.named) return VexelFacts.named[key];
  if (key.length === 1 && key.charCodeAt(0) < 256) return [key.charCodeAt(0), 0];
  return null;
};

// The keyboard. While the game (the canvas, or nothing in particular) has focus, the
// game's keys reach it; while one of the page's controls has it, keys go to that
// control. Tab and Shift+Tab go round the controls and back to the game, which has the
// focus at the start. A control used with a finger or the mouse gives the focus back to
// the game, so the next key plays.
Module.vexelControls = function () {
  return Array.prototype.filter.call(document.querySelectorAll('#bar button, #bar select'), function (control) {
    return control.offsetParent !== null;
  });
};
Module.vexelGameHasFocus = function (event) {
  const target = event.target;
  return !(target instanceof Element) || target === Module.canvas || target.id === 'typing' ||
         !target.closest('#bar');
};
Module.vexelFocusGame = function () { Module.canvas.focus({preventScroll: true}); };
window.addEventListener('keydown', function (event) {
  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
  const controls = Module.vexelControls();
  if (controls.length === 0) return;
  const leaving = event.shiftKey ? controls[0] : controls[controls.length - 1];
  const fromGame = Module.vexelGameHasFocus(event);
  if (fromGame || event.target === leaving) {
    event.preventDefault();
    event.stopImmediatePropagation();
    if (!fromGame) Module.vexelFocusGame();
    else (event.shiftKey ? controls[controls.length - 1] : controls[0]).focus();
  }
}, true);
document.getElementById('bar').addEventListener('pointerdown', function (event) {
  if (event.target.closest('button, select')) Module.vexelPointerUsed = true;
});
Module.vexelAfterControl = function () {
  if (Module.vexelPointerUsed) Module.vexelFocusGame();
  Module.vexelPointerUsed = false;
};
Module.vexelFocusGame();
