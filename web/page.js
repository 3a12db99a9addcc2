// The page for people: a picture or palette in, the kit's tables out as
// pictures and downloads, and the editor on the canvas, whose saved and
// unsaved edits are kept in IndexedDB until they are taken or forgotten.
'use strict';

const $ = (sel) => document.querySelector(sel);

// Names the page gives the files it makes; a source of one of these names
// is renamed for its runs, so it never stands in for an output.
const MADE = ['colormap.lmp', 'altmap.lmp', 'tranmap.lmp', 'colormap.png',
  'altmap.png', 'tranmap.png', 'palette.pal'];
// The font the kit carries inside it for the editor.
const FONT = '/kit/font.fnt';
const SNAPSHOT_MS = 1000;
// The most levels the editor's screen shows, and the size of one blend table.
const EDITOR_LEVELS = 128;
const BLEND_TABLE = 65536;
// The command that serves the built page, as the README gives it.
const SERVE = 'python3 -m http.server -d build/web 8000 --bind 127.0.0.1';

const page = {
  source: null,       // {name, bytes, digest}: the picture or palette
  editing: null,      // the record of the table the editor holds
  generation: 0,      // bumped by every change, so stale runs stop early
  takes: 0,           // bumped by every file taken, so only the last counts
};

// ---- runs, one at a time -------------------------------------------------

// The queue opens once the kit is ready.
let openQueue;
let queue = new Promise((resolve) => { openQueue = resolve; });
let pending = 0;

function Busy(delta) {
  pending += delta;
  document.body.dataset.busy = pending > 0 ? '1' : '0';
}

// Runs `job` after every job queued before it; a job's failure is shown and
// does not stop the ones after it.
function Enqueue(job) {
  Busy(1);
  const done = queue.then(job).catch((err) => Say(`The page failed: ${err}`, true));
  queue = done.then(() => Busy(-1));
  return done;
}

function Log() { return $('#log'); }

function Say(text, bad) {
  const line = document.createElement('div');
  line.textContent = text;
  if (bad) line.className = 'bad';
  Log().append(line);
}

function Lines(text) {
  return (text || '').split('\n').map((line) => line.trim()).filter((line) => line !== '');
}

// The one line of a failed run that says why: the kit's "tool: file: reason"
// line on standard error where there is one (after words written for the
// old tools' sake on standard output), else the last line the tool wrote.
function Reason(tool, result) {
  const own = Lines(result.stderr).filter((line) => line.startsWith(`${tool}: `));
  if (own.length) return own[own.length - 1];
  if (/USAGE:/.test(result.stdout)) return `${tool} did not take its command line`;
  return Lines(result.stdout).pop() || Lines(result.stderr).pop() ||
    `${tool} ended with status ${result.status}`;
}

// A failure as its reason alone, everything the tool wrote behind a toggle.
function SayFailure(reason, text) {
  Say(reason, true);
  const details = document.createElement('details');
  const summary = document.createElement('summary');
  summary.textContent = 'details';
  const full = document.createElement('pre');
  full.textContent = text;
  details.append(summary, full);
  Log().append(details);
}

// One tool run with its messages shown; resolves to the kit's result, or
// null when the kit itself failed.
async function Run(tool, args, files, options) {
  const head = document.createElement('div');
  head.className = 'command';
  head.textContent = `${tool} ${args.join(' ')}`;
  Log().append(head);
  let result;
  try {
    result = await window.kit.run(tool, args, files, options || {});
  } catch (err) {
    Say(`${tool} could not run: ${err && err.message ? err.message : err}`, true);
    return null;
  }
  const text = `${result.stdout || ''}${result.stderr || ''}`.trim();
  if (result.status === 0 || result.status === null) {
    if (text) Say(text);
    if (result.status === null) Say(`${tool} was stopped`);
  } else {
    SayFailure(Reason(tool, result), `${text}\n(${tool} ended with status ${result.status})`);
  }
  return result;
}

// The batch tools run headless; lumbrel's key wait gets its key.
const HEADLESS = { script: 'down space\nwait 1\nup space\n' };

// ---- the source ------------------------------------------------------------

// A file's name as a tool's argument: a name, never a path or a flag.
function SafeName(name) {
  const safe = (name || 'input').replace(/[/\\]/g, '_');
  return safe.startsWith('-') ? `_${safe}` : safe;
}

function SourceName(name) {
  const safe = SafeName(name);
  return MADE.includes(safe) ? `source-${safe}` : safe;
}

// A digest of a file's bytes, which tells files of one name apart: SHA-256
// where the browser offers it (a secure context: https, 127.0.0.1 or
// localhost), else two 32-bit FNV-1a hashes of other seeds and the length.
async function Digest(bytes) {
  if (window.crypto && crypto.subtle) {
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return `sha256:${Array.from(hash, (b) => b.toString(16).padStart(2, '0')).join('')}`;
  }
  let a = 0x811c9dc5;
  let b = 0x01000193;
  for (const byte of bytes) {
    a = Math.imul(a ^ byte, 0x01000193);
    b = Math.imul(b ^ byte, 0x5bd1e995) ^ (b >>> 15);
  }
  const hex = (h) => (h >>> 0).toString(16).padStart(8, '0');
  return `fnv:${hex(a)}${hex(b)}:${bytes.length}`;
}

async function TakeSource(file) {
  const take = ++page.takes;
  let bytes;
  let digest;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
    digest = await Digest(bytes);
  } catch (err) {
    Say(`${file.name} could not be read: ${err.message}`, true);
    return;
  }
  if (take !== page.takes) return;
  page.source = { name: SourceName(file.name), bytes, digest };
  $('#source-name').textContent = `${file.name}, ${bytes.length} bytes`;
  Generate();
}

function SourceFiles() {
  return { [page.source.name]: page.source.bytes };
}

// The source as the kit reads it, {width, height, palette, pixels}, read
// once; null when it cannot be read (chromo's run says why the kit refuses
// a file).
async function SourcePicture() {
  const source = page.source;
  if (!source.picture) {
    source.picture = await window.kit.picture(source.name, source.bytes).catch(() => null);
  }
  return source.picture;
}

// The picture dropped as the kit reads it, each pixel in its palette's
// colour, whatever the file says of colour spaces or transparency, so the
// tables made from it are seen against what they were made from. A
// palette shows none.
function ShowPicture(picture) {
  const figure = $('#picture');
  figure.hidden = !picture || picture.pixels.length === 0;
  if (figure.hidden) return;
  const canvas = figure.querySelector('canvas');
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext('2d');
  const shown = context.createImageData(picture.width, picture.height);
  for (let i = 0; i < picture.pixels.length; i++) {
    const index = picture.pixels[i];
    for (let c = 0; c < 3; c++) shown.data[4 * i + c] = picture.palette[3 * index + c];
    shown.data[4 * i + 3] = 255;
  }
  context.putImageData(shown, 0, 0);
}

// ---- the boxes -------------------------------------------------------------

function Items(text) {
  return (text || '').split(/[\s,]+/).filter((item) => item !== '');
}

// A box's text; a number box holding what is no number gives "?", which no
// check takes.
function Field(form, name) {
  const field = form.elements[name];
  return field.validity && field.validity.badInput ? '?' : field.value.trim();
}

const Whole = (text, low, high) =>
  /^\d+$/.test(text) && Number(text) >= low && Number(text) <= high;
const Signed = (text) => /^[+-]?\d+$/.test(text) && Math.abs(Number(text)) < 2 ** 31;

// The runs of a list ("224-255, 0") as [first, last] pairs, or null when an
// item is not a number up to `most` or a range of two, low end first.
function Runs(text, most) {
  const runs = [];
  for (const item of Items(text)) {
    const match = /^(\d+)(?:-(\d+))?$/.exec(item);
    if (!match) return null;
    const first = Number(match[1]);
    const last = Number(match[2] === undefined ? match[1] : match[2]);
    if (last > most || first > last) return null;
    runs.push([first, last]);
  }
  return runs;
}

// What each box must hold, in the words said beside it; each check adds
// [box name, words] to the problems for what the tool would refuse.
function EntryRange(form, problems) {
  const low = Field(form, 'L');
  const high = Field(form, 'H');
  if (low !== '' && !Whole(low, 0, 255)) {
    problems.push(['L', 'Lowest entry: a number from 0 to 255']);
  }
  if (high !== '' && !Whole(high, 0, 255)) {
    problems.push(['H', 'Highest entry: a number from 0 to 255']);
  }
  if (Whole(low, 0, 255) && Whole(high, 0, 255) && Number(low) > Number(high)) {
    problems.push(['L', 'Lowest entry: not above the highest']);
  }
}

function Terms(form, names, good, words, problems) {
  const given = names.filter((name) => Field(form, name) !== '');
  if (given.length && (given.length < 3 || !names.every((name) => good(Field(form, name))))) {
    problems.push([names[0], words]);
  }
}

function EntryList(form, name, words, problems) {
  if (!Runs(Field(form, name), 255)) {
    problems.push([name,
      `${words}: numbers from 0 to 255 or ranges such as 224-255, low end first`]);
  }
}

function MatchProblems(form, problems) {
  Terms(form, ['FR', 'FG', 'FB'], (t) => Whole(t, 0, 255),
    'Fade colour: all three terms, each from 0 to 255, or none', problems);
  EntryList(form, 'K', 'Keep entries', problems);
  EntryList(form, 'E', 'Never choose', problems);
}

function LumbrelProblems(form) {
  const problems = [];
  if (!Whole(Field(form, 'levels'), 1, 64)) {
    problems.push(['levels', 'Levels: a number from 1 to 64']);
  }
  EntryRange(form, problems);
  Terms(form, ['CR', 'CG', 'CB'], Signed,
    'Custom tint: all three terms, each a whole number, or none', problems);
  MatchProblems(form, problems);
  return problems;
}

// The most blend tables mixel makes in one file: one for every opacity.
const MOST_TABLES = 101;

function MixelProblems(form) {
  const problems = [];
  if (!form.elements.on.checked) return problems;
  const runs = Runs(Field(form, 'O'), 100);
  if (!runs) {
    problems.push(['O', 'Opacities: numbers from 0 to 100 or ranges such as 25-75, low end first']);
  } else if (Opacities(runs).length > MOST_TABLES) {
    problems.push(['O', `Opacities: at most ${MOST_TABLES} tables, one for every opacity`]);
  }
  EntryRange(form, problems);
  EntryList(form, 'E', 'Never choose', problems);
  EntryList(form, 'K', 'Keep out', problems);
  return problems;
}

// The editor's boxes; with "as made" its ramps and match are lumbrel's.
function EditorProblems(form) {
  const problems = [];
  const ramps = Field(form, 'N');
  if (ramps !== '' && !Whole(ramps, 1, EDITOR_LEVELS)) {
    problems.push(['N', `Ramps over the first levels: a number from 1 to ${EDITOR_LEVELS}`]);
  }
  if (!form.elements.made.checked) MatchProblems(form, problems);
  return problems;
}

const PROBLEMS = { 'lumbrel-form': LumbrelProblems, 'mixel-form': MixelProblems,
  'editor-form': EditorProblems };

// Says each problem beside its box and clears those mended; true when the
// form has none.
function Mark(form, problems) {
  for (const note of form.querySelectorAll('.problem')) note.remove();
  for (const field of form.querySelectorAll('[aria-invalid]')) {
    field.removeAttribute('aria-invalid');
  }
  for (const [name, words] of problems) {
    const field = form.elements[name];
    field.setAttribute('aria-invalid', 'true');
    const note = document.createElement('span');
    note.className = 'problem';
    note.dataset.for = name;
    note.textContent = words;
    field.closest('label, .group').after(note);
  }
  return problems.length === 0;
}

function Check(form) {
  return Mark(form, PROBLEMS[form.id](form));
}

// ---- generating ------------------------------------------------------------

// Flags of the given letters whose fields are filled: -L5, -CR300.
function Numbers(form, letters) {
  return letters.filter((l) => Field(form, l) !== '').map((l) => `-${l}${Field(form, l)}`);
}

// The flags of a form's ramps, fade colour, -Q and kept and excluded
// entries, which lumbrel and tintor read alike.
function RampArgs(form) {
  return form.elements.ramps.value ? [form.elements.ramps.value] : [];
}

function MatchArgs(form) {
  const args = Numbers(form, ['FR', 'FG', 'FB']);
  if (form.elements.Q.checked) args.push('-Q');
  for (const item of Items(Field(form, 'K'))) args.push(`-K${item}`);
  for (const item of Items(Field(form, 'E'))) args.push(`-E${item}`);
  return args;
}

function LumbrelArgs() {
  const form = $('#lumbrel-form');
  const args = RampArgs(form);
  args.push(...Numbers(form, ['L', 'H']));
  for (const box of form.querySelectorAll('input[name=tint]:checked')) args.push(box.value);
  args.push(...Numbers(form, ['CR', 'CG', 'CB']), ...MatchArgs(form));
  args.push(Field(form, 'levels'), page.source.name);
  return args;
}

function MixelArgs() {
  const form = $('#mixel-form');
  const args = Items(Field(form, 'O')).map((item) => `-O${item}`);
  if (form.elements.mode.value) args.push(form.elements.mode.value);
  if (form.elements.Q.checked) args.push('-Q');
  args.push(...Numbers(form, ['L', 'H']));
  for (const item of Items(Field(form, 'E'))) args.push(`-E${item}`);
  for (const item of Items(Field(form, 'K'))) args.push(`-K${item}`);
  args.push(page.source.name, 'tranmap.lmp');
  return args;
}

// The opacities of mixel's tables in the order it writes them; none given
// is its default, 66 %.
function Opacities(runs) {
  const opacities = [];
  for (const [first, last] of runs.length ? runs : [[66, 66]]) {
    for (let p = first; p <= last; p++) opacities.push(p);
  }
  return opacities;
}

// Every table is made again from the source and the controls; a change
// made while a run goes on lets that run finish and starts afresh.
let generateTimer = 0;
function Generate() {
  Check($('#lumbrel-form'));
  Check($('#mixel-form'));
  if (!page.source) return;
  const generation = ++page.generation;
  clearTimeout(generateTimer);
  generateTimer = setTimeout(() => Enqueue(() => MakeAll(generation)), 150);
  Busy(1);
  setTimeout(() => Busy(-1), 150);
}

async function MakeAll(generation) {
  if (generation !== page.generation) return;
  Log().textContent = '';
  $('#tables').textContent = '';
  $('#palette-download').textContent = '';
  for (const url of shownUrls) URL.revokeObjectURL(url);
  shownUrls = [];
  const stale = () => generation !== page.generation;

  const chromo = await Run('chromo', [page.source.name, 'palette.pal'], SourceFiles(), HEADLESS);
  const palette = chromo && chromo.status === 0 ? chromo.files['palette.pal'] : null;
  // A file the kit does not read says why beside its name as well.
  $('#source-reason').textContent = chromo && !palette ? Reason('chromo', chromo) : '';
  ShowPalette(palette);
  ShowPicture(palette && await SourcePicture());
  if (!palette || stale()) return Finish(generation);

  if (!Check($('#lumbrel-form'))) {
    Say('lumbrel waits for the boxes marked in its section.');
  } else {
    const lumbrel = await Run('lumbrel', LumbrelArgs(), SourceFiles(), HEADLESS);
    if (lumbrel && lumbrel.status === 0) {
      for (const name of ['colormap.lmp', 'altmap.lmp']) {
        if (lumbrel.files[name]) await ShowTable(name, lumbrel.files[name]);
      }
    }
  }
  if (stale()) return Finish(generation);
  const mixelForm = $('#mixel-form');
  if (mixelForm.elements.on.checked && !Check(mixelForm)) {
    Say('mixel waits for the boxes marked in its section.');
  } else if (mixelForm.elements.on.checked) {
    const mixel = await Run('mixel', MixelArgs(), SourceFiles(), HEADLESS);
    if (mixel && mixel.status === 0 && mixel.files['tranmap.lmp']) {
      const opacities = Opacities(Runs(Field(mixelForm, 'O'), 100));
      await ShowBlend(mixel.files['tranmap.lmp'], opacities, stale);
    }
  }
  return Finish(generation);
}

function Finish(generation) {
  if (generation === page.generation) {
    document.body.dataset.runs = String(Number(document.body.dataset.runs) + 1);
  }
}

// Object URLs of the tables shown, let go when they are made again.
let shownUrls = [];
function BlobUrl(bytes, type) {
  return URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
}

function ShownUrl(bytes, type) {
  const url = BlobUrl(bytes, type);
  shownUrls.push(url);
  return url;
}

function DownloadLink(name, url, text) {
  const link = document.createElement('a');
  link.className = 'download';
  link.download = name;
  link.href = url;
  link.textContent = text || `Download ${name}`;
  link.dataset.name = name;
  return link;
}

// A table figure: its caption with the file's download, and a frame for
// its picture.
function TableFigure(name, bytes) {
  const figure = document.createElement('figure');
  figure.dataset.name = name;
  const caption = document.createElement('figcaption');
  caption.append(`${name}, ${bytes.length} bytes `, DownloadLink(name, ShownUrl(bytes)));
  const frame = document.createElement('div');
  frame.className = 'picture';
  figure.append(caption, frame);
  $('#tables').append(figure);
  return { figure, caption, frame };
}

// lumpic's picture of a table file, or null when it failed.
async function Picture(name, bytes) {
  const png = name.replace(/\.lmp$/, '.png');
  const lumpic = await Run('lumpic', [page.source.name, name, png],
    { ...SourceFiles(), [name]: bytes }, HEADLESS);
  return lumpic && lumpic.status === 0 && lumpic.files[png] ? lumpic.files[png] : null;
}

function PictureImage(alt, picture) {
  const image = document.createElement('img');
  image.alt = alt;
  image.src = ShownUrl(picture, 'image/png');
  return image;
}

// A file of shade levels or tint tables shown as lumpic's picture, with its
// downloads, and Edit where the editor opens it (a whole level, at most the
// levels its screen shows).
async function ShowTable(name, bytes) {
  const { caption, frame } = TableFigure(name, bytes);
  const levels = Math.floor(bytes.length / 256);
  if (levels >= 1 && levels <= EDITOR_LEVELS) {
    const edit = document.createElement('button');
    edit.type = 'button';
    edit.textContent = 'Edit';
    edit.className = 'edit';
    edit.addEventListener('click', () => EditMade(name, bytes));
    caption.append(' ', edit);
  }
  const picture = await Picture(name, bytes);
  if (!picture) return;
  const image = PictureImage(`${name} as a picture: one row a table, one column a colour`, picture);
  // A file of a few tables (altmap.lmp) gets taller rows, to be seen at all.
  if (levels < 16) image.style.height = `${levels * 16}px`;
  caption.append(' ', DownloadLink(name.replace(/\.lmp$/, '.png'), ShownUrl(picture)));
  frame.append(image);
}

// A file of blend tables, one opacity's 256 x 256 picture at a time: a
// chooser over the opacities made, each picture made when first chosen.
async function ShowBlend(bytes, opacities, stale) {
  const name = 'tranmap.lmp';
  const { figure, caption, frame } = TableFigure(name, bytes);
  const chooser = document.createElement('select');
  chooser.className = 'opacity';
  chooser.setAttribute('aria-label', 'the opacity shown');
  opacities.forEach((p, i) => chooser.append(new Option(`${p} %`, String(i))));
  const shown = document.createElement('span');
  caption.append(' ', chooser, ' ', shown);
  const pictures = new Map();
  // One table of several is its own file, named by its opacity.
  const one = (i) => (opacities.length > 1 ? `tranmap-${opacities[i]}.lmp` : name);
  const show = async (i) => {
    if (!pictures.has(i)) {
      pictures.set(i, await Picture(one(i), bytes.slice(i * BLEND_TABLE, (i + 1) * BLEND_TABLE)));
    }
    const picture = pictures.get(i);
    if (!figure.isConnected || chooser.value !== String(i)) return;
    frame.textContent = '';
    shown.textContent = '';
    if (!picture) return;
    const png = one(i).replace(/\.lmp$/, '.png');
    frame.append(PictureImage(`The blend table at ${opacities[i]} %: one row a background ` +
      'colour, one column a foreground colour', picture));
    shown.append(DownloadLink(png, ShownUrl(picture)));
  };
  chooser.addEventListener('change', () => {
    if (!stale()) Enqueue(() => show(Number(chooser.value)));
  });
  await show(0);
}

function ShowPalette(bytes) {
  const canvas = $('#palette');
  const download = $('#palette-download');
  download.textContent = '';
  $('#palette-shown').hidden = !bytes;
  if (!bytes) return;
  const context = canvas.getContext('2d');
  for (let i = 0; i < 256; i++) {
    context.fillStyle = `rgb(${bytes[3 * i]}, ${bytes[3 * i + 1]}, ${bytes[3 * i + 2]})`;
    context.fillRect((i % 16) * 16, Math.floor(i / 16) * 16, 16, 16);
  }
  download.append(DownloadLink('palette.pal', ShownUrl(bytes), 'Download the palette (768 bytes)'));
}

// ---- kept edits --------------------------------------------------------------

// A record per table and the source it was made from or is edited with: its
// key the table's name, the source's name and digest and the digest of the
// table as first opened; the source (the editor's palette), the file as
// opened or last saved (base), the working colormap and the bytes last saved.
// The page's first version kept a record per table name alone, in the store
// "edits"; those records are carried into "tables" when the page opens.
const store = { db: null };

function OpenStore() {
  return new Promise((resolve) => {
    let request;
    try {
      request = indexedDB.open('colormap-kit', 2);
    } catch (err) {
      resolve(null);
      return;
    }
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains('tables')) {
        request.result.createObjectStore('tables', { keyPath: 'key' });
      }
    };
    request.onsuccess = () => {
      // Another tab that upgrades or deletes the store is let go.
      request.result.onversionchange = () => { request.result.close(); store.db = null; };
      resolve(request.result);
    };
    request.onerror = () => resolve(null);
  });
}

function StoreCall(mode, call, name) {
  return new Promise((resolve, reject) => {
    if (!store.db) { reject(new Error('this browser keeps no edits here')); return; }
    const named = name || 'tables';
    const request = call(store.db.transaction(named, mode).objectStore(named));
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

const Keep = (record) => StoreCall('readwrite', (tables) => tables.put(record));
const Forget = (key) => StoreCall('readwrite', (tables) => tables.delete(key));
const Kept = (key) => StoreCall('readonly', (tables) => tables.get(key));
const AllKept = () => StoreCall('readonly', (tables) => tables.getAll());

async function Record(name, bytes, made, source) {
  const origin = await Digest(bytes);
  return {
    key: JSON.stringify([name, source.name, source.digest, origin]),
    name, made, base: bytes, working: bytes, saved: null, time: Date.now(),
    paletteName: source.name, palette: source.bytes,
  };
}

// The records of a name alone, each under its table and source, then gone
// from the old store in the same transaction; a tab closed before the end
// leaves them there for the next visit.
async function CarryOver() {
  if (!store.db || !store.db.objectStoreNames.contains('edits')) return;
  const old = await StoreCall('readonly', (edits) => edits.getAll(), 'edits');
  if (!old.length) return;
  const carried = [];
  for (const record of old) {
    const source = { name: record.paletteName, bytes: record.palette,
      digest: await Digest(record.palette || new Uint8Array(0)) };
    carried.push({ ...await Record(record.name, record.base, MADE.includes(record.name), source),
      working: record.working, saved: record.saved, time: record.time });
  }
  await new Promise((resolve, reject) => {
    const move = store.db.transaction(['tables', 'edits'], 'readwrite');
    for (const record of carried) move.objectStore('tables').put(record);
    move.objectStore('edits').clear();
    move.oncomplete = resolve;
    move.onerror = () => reject(move.error);
  });
}

function Same(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

const Unsaved = (record) => !Same(record.working, record.base);

// "colormap.lmp of Plasma.gpl" for a table the page made, "map.lmp with
// Plasma.gpl" for a file opened with that palette.
const Title = (record) => `${record.name} ${record.made ? 'of' : 'with'} ${record.paletteName}`;

async function ShowKept() {
  const list = $('#kept');
  let records = [];
  try {
    records = await AllKept();
  } catch (err) {
    list.textContent = `Edits cannot be kept: ${err.message}`;
    return;
  }
  list.textContent = '';
  records.sort((a, b) => b.time - a.time);
  for (const record of records) {
    if (page.editing && page.editing.key === record.key) continue;
    const item = document.createElement('p');
    item.className = 'kept';
    item.dataset.name = record.name;
    item.dataset.source = record.paletteName;
    const when = new Date(record.time).toLocaleString();
    const unsaved = Unsaved(record);
    item.append(`${Title(record)}: ${unsaved ? 'unsaved edits' : 'saved'} from ${when} `);
    const open = document.createElement('button');
    open.type = 'button';
    open.className = 'take';
    open.textContent = 'Open in the editor';
    open.addEventListener('click', () => OpenEditor(record));
    item.append(open, ' ', DownloadLink(record.name, BlobUrl(record.working),
      unsaved ? 'Download with the edits' : 'Download'));
    if (unsaved && record.saved) {
      item.append(' ', DownloadLink(record.name, BlobUrl(record.saved), 'Download as saved'));
    }
    const forget = document.createElement('button');
    forget.type = 'button';
    forget.className = 'forget';
    forget.textContent = 'Forget';
    forget.addEventListener('click', async () => { await Forget(record.key); ShowKept(); });
    item.append(' ', forget);
    list.append(item);
  }
}

// Takes the editor's working colormap into the record and keeps it when it
// changed; called often while the editor runs and when the tab goes away.
function TakeSnapshot() {
  const record = page.editing;
  if (!record) return;
  let shot = null;
  try {
    shot = window.kit.snapshot();
  } catch (err) {
    return;
  }
  if (!shot || !shot.bytes || Same(shot.bytes, record.working)) return;
  record.working = new Uint8Array(shot.bytes);
  record.time = Date.now();
  Keep(record).then(() => {
    const when = new Date(record.time).toLocaleTimeString();
    $('#editor-state').textContent =
      `Editing ${Title(record)}: edits kept in this browser at ${when}.`;
    document.body.dataset.kept = String(record.time);
  }, () => {});
}

window.addEventListener('pagehide', TakeSnapshot);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') TakeSnapshot();
});

// ---- the editor ----------------------------------------------------------------

// "As made" takes the ramps and the match from lumbrel's box, so G and H
// recompute a map the way it was generated.
function EditorArgs() {
  const form = $('#editor-form');
  const from = form.elements.made.checked ? $('#lumbrel-form') : form;
  const args = RampArgs(from);
  if (form.elements.H.checked) args.push('-H');
  if (Field(form, 'N') !== '') args.push(`-N${Field(form, 'N')}`);
  args.push(...MatchArgs(from));
  return args;
}

// The editor's own ramp and match fields are out of use while "as made" is on.
function ShowMade() {
  const form = $('#editor-form');
  for (const name of ['ramps', 'FR', 'FG', 'FB', 'Q', 'K', 'E']) {
    form.elements[name].disabled = form.elements.made.checked;
  }
  Check(form);
}

function SetForms(disabled) {
  for (const set of document.querySelectorAll('#source input, #lumbrel fieldset, #mixel fieldset')) {
    set.disabled = disabled;
  }
  const choices = 'button.edit, button.take, select.opacity, #table-file';
  for (const button of document.querySelectorAll(choices)) {
    button.disabled = disabled;
  }
  $('#editor-stop').disabled = !disabled;
}

// The boxes the editor's run takes, checked; a -N beyond the table's levels
// is said as the others are.
function EditorReady(record) {
  const form = $('#editor-form');
  const lumbrel = $('#lumbrel-form');
  Check(lumbrel);
  const asMade = [];
  if (form.elements.made.checked) MatchProblems(lumbrel, asMade);
  const problems = EditorProblems(form);
  const levels = Math.floor(record.working.length / 256);
  const ramps = Field(form, 'N');
  if (!problems.length && ramps !== '' && levels >= 1 && Number(ramps) > levels) {
    problems.push(['N',
      `Ramps over the first levels: a number from 1 to ${levels}, the levels of ${record.name}`]);
  }
  return Mark(form, problems) && asMade.length === 0;
}

// Edit beside a table the page made: its kept edits, when it has some,
// else the table as made.
async function EditMade(name, bytes) {
  if (page.editing || !page.source) return;
  const fresh = await Record(name, bytes, true, page.source);
  let kept = null;
  try {
    kept = await Kept(fresh.key);
  } catch (err) {
    // no store: the table as made
  }
  OpenEditor(kept || fresh);
}

function OpenEditor(record) {
  if (page.editing) return;
  if (!record.palette) {
    Say('Choose a picture or palette first: the editor shows the table in its colours.', true);
    return;
  }
  if (!EditorReady(record)) {
    $('#editor-state').textContent = 'Mend the boxes marked first: the editor takes them.';
    $('#editor-state').classList.add('bad');
    return;
  }
  page.editing = record;
  SetForms(true);
  Enqueue(() => Edit(record));
}

async function Edit(record) {
  const name = record.name === record.paletteName ? `table-${record.name}` : record.name;
  const files = { [record.paletteName]: record.palette, [name]: record.working };
  $('#editor-state').textContent = `Editing ${Title(record)}: S saves, Esc ends.`;
  $('#editor-state').classList.remove('bad');
  $('#editor-saved').textContent = '';
  const screen = $('#screen');
  screen.scrollIntoView({ block: 'nearest' });
  screen.focus();
  const timer = setInterval(TakeSnapshot, SNAPSHOT_MS);
  const result = await Run('tintor', [...EditorArgs(), record.paletteName, name, FONT], files);
  TakeSnapshot();
  clearInterval(timer);
  page.editing = null;
  SetForms(false);
  if (result) {
    // A save of the bytes it was given leaves only its backup to show it.
    const saved = result.files[name] || (result.files[`${name}.bak`] ? files[name] : null);
    const left = result.files[`${name}.save`];
    if (saved) {
      record.saved = saved;
      record.base = saved;
      // A run that ended by itself with nothing left unsaved holds what it saved;
      // one let go keeps the working colormap last taken.
      if (!left && result.status === 0) record.working = saved;
      $('#editor-saved').append(
        DownloadLink(record.name, BlobUrl(saved), `Download ${record.name} as saved`));
    }
    if (left) record.working = left;
  }
  // A refusal is said where the person looks, above the canvas, too.
  const refused = Boolean(result) && result.status !== 0 && result.status !== null;
  $('#editor-state').textContent = refused ? `The editor ended: ${Reason('tintor', result)}`
    : 'The editor has ended.';
  $('#editor-state').classList.toggle('bad', refused);
  // A run that changed and saved nothing leaves every record as it was,
  // its own included.
  if (Unsaved(record) || record.saved) {
    record.time = Date.now();
    try {
      await Keep(record);
    } catch (err) {
      Say(`The edits could not be kept in this browser: ${err.message}`, true);
    }
  }
  await ShowKept();
}

async function OpenTableFile(file) {
  if (!page.source) {
    Say('Choose a picture or palette first: the editor shows the table in its colours.', true);
    return;
  }
  try {
    const source = page.source;
    const bytes = new Uint8Array(await file.arrayBuffer());
    OpenEditor(await Record(SafeName(file.name), bytes, false, source));
  } catch (err) {
    Say(`${file.name} could not be read: ${err.message}`, true);
  }
}

// ---- start --------------------------------------------------------------------

function Wire() {
  const input = $('#source-file');
  input.addEventListener('change', () => { if (input.files[0]) TakeSource(input.files[0]); });
  // A file dropped anywhere on the page is the source; the page is never
  // replaced by the file, as a browser does by itself.
  const drop = $('#drop');
  drop.addEventListener('dragenter', () => drop.classList.add('over'));
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file && !page.editing) TakeSource(file);
  });
  for (const form of [$('#lumbrel-form'), $('#mixel-form')]) {
    form.addEventListener('input', Generate);
    form.addEventListener('change', Generate);
    form.addEventListener('submit', (event) => event.preventDefault());
  }
  const editor = $('#editor-form');
  editor.addEventListener('submit', (event) => event.preventDefault());
  editor.addEventListener('input', () => Check(editor));
  editor.elements.made.addEventListener('change', ShowMade);
  ShowMade();  // a reload may bring the box back ticked
  const table = $('#table-file');
  table.addEventListener('change', () => { if (table.files[0]) OpenTableFile(table.files[0]); });
  $('#editor-stop').addEventListener('click', () => { TakeSnapshot(); window.kit.stop(); });
  $('#screen').addEventListener('click', (event) => event.currentTarget.focus());
}

// Opened from the disk, the page cannot load the kit (a browser fetches
// nothing for a file:// page): it says how to serve it instead.
function SayServe() {
  if (window.kit) window.kit.ready.catch(() => {});
  const state = $('#kit-state');
  state.className = 'bad';
  state.textContent = 'This page must be served, not opened as a file. In the kit\'s folder run ';
  const command = document.createElement('code');
  command.textContent = SERVE;
  state.append(command, ' and open ');
  const link = document.createElement('a');
  link.href = 'http://127.0.0.1:8000/';
  link.textContent = 'http://127.0.0.1:8000/';
  state.append(link, '.');
}

async function Start() {
  Wire();
  SetForms(true);
  if (location.protocol === 'file:') {
    SayServe();
    Busy(-1);
    return;
  }
  store.db = await OpenStore();
  try {
    await CarryOver();
  } catch (err) {
    Say(`The edits kept by the page's first version could not be carried over: ${err.message}`,
      true);
  }
  await ShowKept();
  try {
    await window.kit.ready;
  } catch (err) {
    $('#kit-state').textContent = `The kit could not start: ${err}`;
    Busy(-1);
    return;
  }
  $('#kit-state').textContent = 'Ready.';
  SetForms(false);
  openQueue();
  Busy(-1);
}

Busy(1);
if (!window.kit) {
  if (location.protocol === 'file:') SayServe();
  else $('#kit-state').textContent = 'The kit\'s script did not load.';
} else {
  Start();
}
