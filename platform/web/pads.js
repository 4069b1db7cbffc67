// Pads through the browser's Gamepad API, in its standard mapping, with the buttons
// standing for what they do on the desktop. The browser gives a pad's state only when
// asked, so the page looks at the pads a frame apart while one is connected, and not at
// all otherwise; a pad connected while the page is open works at once.
Module.vexelPadButtons = {12: 'up', 13: 'down', 14: 'left', 15: 'right', 0: 'a', 1: 'b', 9: 'start', 8: 'back'};
Module.vexelPads = {looking: null, pressed: {}};
Module.vexelLookAtPads = function () {
  var pads = navigator.getGamepads ? Array.prototype.slice.call(navigator.getGamepads()) : [];
  var any = false;
  pads.forEach(function (pad) {
    if (!pad || !pad.connected) return;
    any = true;
    var was = Module.vexelPads.pressed[pad.index] || {};
    var now = {};
    Object.keys(Module.vexelPadButtons).forEach(function (index) {
      var button = pad.buttons[index];
      now[index] = !!(button && button.pressed);
      if (now[index] && !was[index] && Module.vexelPushKey) {
        var key = VexelFacts.padKeys[Module.vexelPadButtons[index]];
        Module.vexelPushKey(key[0], key[1]);
      }
    });
    Module.vexelPads.pressed[pad.index] = now;
  });
  if (!any) {
    clearInterval(Module.vexelPads.looking);
    Module.vexelPads.looking = null;
  }
};
window.addEventListener('gamepadconnected', function () {
  if (Module.vexelPads.looking === null) Module.vexelPads.looking = setInterval(Module.vexelLookAtPads, 16);
});
