// The kit's runs, one at a time through window.kit, and the messages they
// leave in the page's log.

const log = () => document.querySelector('#log');

// ---- the queue -------------------------------------------------------------

// The queue opens once the kit is ready (openQueue).
let openGate;
let queue = new Promise((resolve) => { openGate = resolve; });
let pending = 0;

export const openQueue = () => openGate();

// Counts the work going on, for body's data-busy ("1" while there is some).
export const busy = (delta) => {
  pending += delta;
  document.body.dataset.busy = pending > 0 ? '1' : '0';
};

// Runs `job` after every job queued before it; a job's failure is shown and
// does not stop the ones after it.
export const enqueue = (job) => {
  busy(1);
  const done = queue.then(job).catch((err) => say(`The page failed: ${err}`, true));
  queue = done.then(() => busy(-1));
  return done;
};

// ---- the log ---------------------------------------------------------------

export const clearLog = () => { log().textContent = ''; };

export const say = (text, bad) => {
  const line = document.createElement('div');
  line.textContent = text;
  if (bad) line.className = 'bad';
  log().append(line);
};

// A dropped or chosen file's bytes, or null after a line that says why
// they could not be read.
export const fileBytes = async (file) => {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch (err) {
    say(`${file.name} could not be read: ${err.message}`, true);
    return null;
  }
};

const lines = (text) =>
  (text || '').split('\n').map((line) => line.trim()).filter((line) => line !== '');

// The one line of a failed run that says why: the kit's "tool: file: reason"
// line on standard error where there is one (after words written for the
// old tools' sake on standard output), else the last line the tool wrote.
export const reason = (tool, result) => {
  const own = lines(result.stderr).filter((line) => line.startsWith(`${tool}: `));
  if (own.length) return own[own.length - 1];
  if (/USAGE:/.test(result.stdout)) return `${tool} did not take its command line`;
  return lines(result.stdout).pop() || lines(result.stderr).pop() ||
    `${tool} ended with status ${result.status}`;
};

// A failure as its reason alone, everything the tool wrote behind a toggle.
const sayFailure = (why, text) => {
  say(why, true);
  const details = document.createElement('details');
  const summary = document.createElement('summary');
  summary.textContent = 'details';
  const full = document.createElement('pre');
  full.textContent = text;
  details.append(summary, full);
  log().append(details);
};

// ---- a run -----------------------------------------------------------------

// A command (commands.js) run with its messages shown, given the contents
// of its inputs in their order; resolves to the kit's result, or null when
// the kit itself failed.
export const run = async ({ tool, args, inputs }, contents, options = {}) => {
  const head = document.createElement('div');
  head.className = 'command';
  head.textContent = `${tool} ${args.join(' ')}`;
  log().append(head);
  const files = Object.fromEntries(inputs.map((name, i) => [name, contents[i]]));
  let result;
  try {
    result = await window.kit.run(tool, args, files, options);
  } catch (err) {
    say(`${tool} could not run: ${err && err.message ? err.message : err}`, true);
    return null;
  }
  const text = `${result.stdout || ''}${result.stderr || ''}`.trim();
  if (result.status === 0 || result.status === null) {
    if (text) say(text);
    if (result.status === null) say(`${tool} was stopped`);
  } else {
    sayFailure(reason(tool, result), `${text}\n(${tool} ended with status ${result.status})`);
  }
  return result;
};
