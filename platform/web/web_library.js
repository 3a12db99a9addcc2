// The page's side of the web backend: the program's waits handed back to
// the browser (Asyncify), the frame drawn on the canvas, and the speaker's
// square wave through Web Audio. A run's instance keeps its state in
// Module.kitPage, so runs one after another share nothing, and gives the
// page Module.kitRelease, which lets go of everything of the run the
// browser holds (listeners, timers, the frame loop, the audio device), so
// that nothing outside the instance refers to it once the run is over.
mergeInto(LibraryManager.library, {
  $KitPage__deps: ['$Asyncify', '$JSEvents'],
  $KitPage__postset: "Module['kitRelease'] = KitPage.release;",
  $KitPage: {
    state: function () {
      if (!Module.kitPage) {
        Module.kitPage = {wake: null, timer: 0, turns: null, stopped: false, canvas: null,
                          context: null, menuBlocker: null, frameRequest: 0, frame: null,
                          enlarged: null, audio: null, oscillator: null, gain: null,
                          soundClock: 0};
      }
      return Module.kitPage;
    },
    canvas: function () { return document.getElementById('screen'); },
    // The run is over (or let go where it waits): no wait comes back.
    release: function () {
      JSEvents.removeAllEventListeners();
      var page = Module.kitPage;
      if (!page) return;
      page.stopped = true;
      page.wake = null;
      clearTimeout(page.timer);
      if (page.turns) page.turns.port1.close();
      page.turns = null;
      cancelAnimationFrame(page.frameRequest);
      page.frameRequest = 0;
      if (page.menuBlocker) page.canvas.removeEventListener('contextmenu', page.menuBlocker);
      page.menuBlocker = null;
      if (page.audio) page.audio.close();
      page.audio = null;
    },
  },

  // Returns after the time, or at the next kit_web_wake when wakeable; the
  // browser runs meanwhile. A wait of no time returns as soon as the
  // browser has had its turn, through a message (a timer set from a timer
  // would be held back some milliseconds). A run that was stopped from
  // outside never comes back.
  kit_web_sleep__deps: ['$KitPage'],
  kit_web_sleep: function (milliseconds, wakeable) {
    return Asyncify.handleSleep(function (wakeUp) {
      var page = KitPage.state();
      var done = false;
      function resume() {
        if (done || page.stopped) return;
        done = true;
        clearTimeout(page.timer);
        page.wake = null;
        try {
          wakeUp();
        } catch (e) {
          if (!(e && e.name === 'ExitStatus')) throw e;  // the program ended
        }
      }
      if (milliseconds > 0) {
        page.timer = setTimeout(resume, milliseconds);
        if (wakeable) page.wake = resume;
      } else {
        if (!page.turns) page.turns = new MessageChannel();
        page.turns.port1.onmessage = resume;
        page.turns.port2.postMessage(0);
      }
    });
  },

  // Called from an event handler inside the program: the wait returns once
  // the handler is done.
  kit_web_wake__deps: ['$KitPage'],
  kit_web_wake: function () {
    var wake = KitPage.state().wake;
    if (wake) Promise.resolve().then(wake);
  },

  kit_web_has_screen__deps: ['$KitPage'],
  kit_web_has_screen: function () { return KitPage.canvas() ? 1 : 0; },

  // The canvas's box in CSS pixels (from the viewport's corner) and the device's pixels per CSS pixel.
  kit_web_screen_box__deps: ['$KitPage'],
  kit_web_screen_box: function (left, top, width, height, ratio) {
    var canvas = KitPage.canvas();
    var box = canvas.getBoundingClientRect();
    HEAPF64[left >> 3] = box.left;
    HEAPF64[top >> 3] = box.top;
    HEAPF64[width >> 3] = box.width;
    HEAPF64[height >> 3] = box.height;
    HEAPF64[ratio >> 3] = window.devicePixelRatio || 1;
  },

  // Mode 0x13 on: the canvas takes the keyboard; off: it goes black.
  kit_web_show__deps: ['$KitPage'],
  kit_web_show: function (shown) {
    var page = KitPage.state();
    var canvas = KitPage.canvas();
    if (!canvas) return;
    page.canvas = canvas;
    page.context = canvas.getContext('2d');
    if (shown) {
      // The backing store follows the box: a box sized by the backing
      // store alone is held at its size first.
      var box = canvas.getBoundingClientRect();
      if (!canvas.style.width) canvas.style.width = box.width + 'px';
      if (!canvas.style.height) canvas.style.height = box.height + 'px';
      if (canvas.tabIndex < 0) canvas.tabIndex = 0;
      if (!page.menuBlocker) {
        page.menuBlocker = function (e) { e.preventDefault(); };
        canvas.addEventListener('contextmenu', page.menuBlocker);
      }
      canvas.focus();
    } else {
      page.context.fillStyle = '#000';
      page.context.fillRect(0, 0, canvas.width, canvas.height);
    }
  },

  // A press on the canvas gives it the keyboard (the press itself is kept
  // from the page, which would otherwise move the focus).
  kit_web_focus__deps: ['$KitPage'],
  kit_web_focus: function () {
    var canvas = KitPage.canvas();
    if (canvas) canvas.focus();
  },

  kit_web_set_label__deps: ['$KitPage'],
  kit_web_set_label: function (title) {
    var canvas = KitPage.canvas();
    if (canvas) canvas.setAttribute('aria-label', UTF8ToString(title));
  },

  // The 320x200 RGBA frame: enlarged by whole factors without smoothing,
  // then drawn smoothly onto the area of the canvas's backing store.
  kit_web_draw__deps: ['$KitPage'],
  kit_web_draw: function (rgba, backWidth, backHeight, across, down, x, y, width, height) {
    var page = KitPage.state();
    var canvas = page.canvas;
    if (!canvas) return;
    if (canvas.width !== backWidth || canvas.height !== backHeight) {
      canvas.width = backWidth;
      canvas.height = backHeight;
    }
    if (!page.frame) {
      page.frame = document.createElement('canvas');
      page.frame.width = 320;
      page.frame.height = 200;
      page.enlarged = document.createElement('canvas');
    }
    var pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4).slice(),
                               320, 200);
    page.frame.getContext('2d').putImageData(pixels, 0, 0);
    var enlarged = page.enlarged;
    if (enlarged.width !== 320 * across || enlarged.height !== 200 * down) {
      enlarged.width = 320 * across;
      enlarged.height = 200 * down;
    }
    var big = enlarged.getContext('2d');
    big.imageSmoothingEnabled = false;
    big.drawImage(page.frame, 0, 0, enlarged.width, enlarged.height);
    var context = page.context;
    context.fillStyle = '#000';
    context.fillRect(0, 0, backWidth, backHeight);
    context.imageSmoothingEnabled = across * down > 1;
    context.imageSmoothingQuality = 'high';
    context.drawImage(enlarged, x, y, width, height);
  },

  // The speaker: a square wave at the frequency, 0 for silence. Changes
  // are laid on the audio clock at least 6 microseconds apart, as the PC's
  // timer took them, so a sweep of steps with no wait between is heard.
  kit_web_tone__deps: ['$KitPage'],
  kit_web_tone: function (hertz) {
    var page = KitPage.state();
    if (!page.audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        page.audio = new Context();
      } catch (e) {
        return;  // no sound device: silence
      }
      page.oscillator = page.audio.createOscillator();
      page.oscillator.type = 'square';
      page.gain = page.audio.createGain();
      page.gain.gain.value = 0;
      page.oscillator.connect(page.gain).connect(page.audio.destination);
      page.oscillator.start();
    }
    var audio = page.audio;
    if (audio.state === 'suspended') audio.resume();
    var at = Math.max(audio.currentTime, page.soundClock);
    if (hertz > 0) {
      page.oscillator.frequency.setValueAtTime(hertz, at);
      page.gain.gain.setValueAtTime(0.1, at);
    } else {
      page.gain.gain.setValueAtTime(0, at);
    }
    page.soundClock = at + 6e-6;
  },

  // From now on the callback (int (*)()) once per display refresh, until
  // it returns 0 or the run is over; one loop at a time.
  kit_web_refresh_loop__deps: ['$KitPage'],
  kit_web_refresh_loop: function (refresh) {
    var page = KitPage.state();
    if (page.frameRequest) return;
    function tick() {
      page.frameRequest = 0;
      if (!page.stopped && {{{ makeDynCall('i', 'refresh') }}}()) {
        page.frameRequest = requestAnimationFrame(tick);
      }
    }
    page.frameRequest = requestAnimationFrame(tick);
  },
});
