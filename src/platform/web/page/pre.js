// Runs inside the game's script before the program: browser glue the program's libraries need.

// SDL 2.26 calls autoResumeAudioContext, which emscripten 3.1.6 leaves out of the page. Browsers
// start audio only from a person's input; this one resumes the context at the first input that
// counts as one, touch screens included (touchend, pointerup), and keeps listening until it runs.
var autoResumeAudioContext = function(ctx) {
  var events = ['pointerup', 'touchend', 'mousedown', 'keydown', 'click'];
  var resume = function() {
    if (ctx.state === 'suspended') {
      ctx.resume();
      return;
    }
    events.forEach(function(e) { document.removeEventListener(e, resume, true); });
  };
  events.forEach(function(e) { document.addEventListener(e, resume, true); });
};
