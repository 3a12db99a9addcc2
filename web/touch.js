// The editor on a touch screen: a tap or drag on the canvas is a press of
// the mouse button the switch names, and the buttons under the canvas are
// the keys the editor takes. Both send the canvas the very events a mouse
// and a keyboard send, so the editor is the same whichever is used.

const $ = (selector) => document.querySelector(selector);

// The editor looks at the keys and buttons held now and then: a tap shorter
// than this is held this long, so that it is seen.
const HOLD_MS = 120;
// The keys that act again while held (an arrow after 65 ms, G and H after
// their beep of 33) are held only so long that a tap acts once, as a
// quick tap of the key does; the editor, woken by the press, looks at once.
const REPEATING = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'KeyG', 'KeyH']);
const REPEATING_HOLD_MS = 20;

// A mouse event of the left (0) or right (2) button at the point.
const mouse = (type, point, button, held) => new MouseEvent(type, {
  bubbles: true, cancelable: true, view: window, button,
  buttons: held ? (button === 2 ? 2 : 1) : 0,
  clientX: point.clientX, clientY: point.clientY,
  screenX: point.screenX, screenY: point.screenY,
});

const keyboard = (type, code) => new KeyboardEvent(type, {
  bubbles: true, cancelable: true, view: window, code,
});

// Runs release at least hold milliseconds after the press made at since.
const afterHold = (since, release, hold = HOLD_MS) =>
  setTimeout(release, Math.max(0, since + hold - performance.now()));

// The button a tap on the canvas is: 0 the left, 2 the right.
const tapButton = () => Number(document.querySelector('#touch-keys [name=tap]:checked').value);

// A finger or pen on the canvas while the editor runs as the mouse: moved
// to the point, pressed, dragged and let go. The touch's own mouse events
// (always the left button) are kept out, and the page's scrolling under
// it (page.css). A tap that comes before the last one's hold is over lets
// that one go first.
const wireCanvas = () => {
  const screen = $('#screen');
  let touch = null;  // {id, button, since} of the finger down on the canvas
  let release = 0;  // the timer of a let-go waiting for its hold
  let letGo = null;  // what it runs
  screen.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse' || touch || $('#touch-keys').disabled) return;
    event.preventDefault();
    clearTimeout(release);
    if (letGo) letGo();
    touch = { id: event.pointerId, button: tapButton(), since: performance.now() };
    screen.dispatchEvent(mouse('mousemove', event, touch.button, false));
    screen.dispatchEvent(mouse('mousedown', event, touch.button, true));
  });
  screen.addEventListener('pointermove', (event) => {
    if (!touch || event.pointerId !== touch.id) return;
    screen.dispatchEvent(mouse('mousemove', event, touch.button, true));
  });
  const lift = (event) => {
    if (!touch || event.pointerId !== touch.id) return;
    const { button, since } = touch;
    const point = { clientX: event.clientX, clientY: event.clientY,
                    screenX: event.screenX, screenY: event.screenY };
    touch = null;
    letGo = () => {
      letGo = null;
      screen.dispatchEvent(mouse('mouseup', point, button, false));
    };
    release = afterHold(since, letGo);
  };
  screen.addEventListener('pointerup', lift);
  screen.addEventListener('pointercancel', lift);
};

// A key button: held while pressed, and its hold at least; a second press
// before the first is let go lets it go first. Enter or Space on the
// button itself (a click with no pointer) is a tap.
const wireKey = (button) => {
  const screen = $('#screen');
  const code = button.dataset.code;
  const hold = REPEATING.has(code) ? REPEATING_HOLD_MS : HOLD_MS;
  let since = 0;
  let release = 0;  // the timer of a let-go waiting for its hold
  let held = false;
  const up = () => {
    clearTimeout(release);
    if (held) screen.dispatchEvent(keyboard('keyup', code));
    held = false;
    button.classList.remove('held');
  };
  const down = () => {
    if (button.matches(':disabled')) return;
    up();
    held = true;
    since = performance.now();
    button.classList.add('held');
    screen.dispatchEvent(keyboard('keydown', code));
  };
  const letGo = () => {
    if (held) release = afterHold(since, up, hold);
  };
  // The press is kept from the page, so the canvas keeps the keyboard.
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    button.setPointerCapture(event.pointerId);
    down();
  });
  button.addEventListener('pointerup', letGo);
  button.addEventListener('pointercancel', letGo);
  button.addEventListener('click', (event) => {
    if (event.detail !== 0) return;
    down();
    letGo();
  });
};

// The buttons are shown where a pointer is coarse (a finger), as the
// screen is now.
export const wireTouch = () => {
  const keys = $('#touch-keys');
  const coarse = window.matchMedia('(any-pointer: coarse)');
  const show = () => { keys.hidden = !coarse.matches; };
  coarse.addEventListener('change', show);
  show();
  wireCanvas();
  for (const button of keys.querySelectorAll('button[data-code]')) wireKey(button);
};
