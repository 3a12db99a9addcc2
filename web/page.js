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

const page = {
  source: null,       // {name, bytes}: the picture or palette
  editing: null,      // the record of the table the editor holds
  generation: 0,      // bumped by every change, so stale runs stop early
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
  if (text) Say(text, result.status !== 0);
  if (result.status === null) Say(`${tool} was stopped`);
  else if (result.status !== 0) Say(`${tool} ended with status ${result.status}`, true);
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

async function TakeSource(file) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (err) {
    Say(`${file.name} could not be read: ${err.message}`, true);
    return;
  }
  page.source = { name: SourceName(file.name), bytes };
  $('#source-name').textContent = `${file.name}, ${bytes.length} bytes`;
  Generate();
}

function SourceFiles() {
  return { [page.source.name]: page.source.bytes };
}

// ---- generating ------------------------------------------------------------

function Items(text) {
  return (text || '').split(/[\s,]+/).filter((item) => item !== '');
}

function Field(form, name) {
  return form.elements[name].value.trim();
}

// Flags of the given letters whose fields are filled: -L5, -CR300.
function Numbers(form, letters) {
  return letters.filter((l) => Field(form, l) !== '').map((l) => `-${l}${Field(form, l)}`);
}

// The flags of a form's ramps, fade colour, -Q and kept and excluded
// entries, which lumbrel and tintor read alike; the fade's terms as filled
// in, so a colour given in part gets the tool's own refusal.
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

// Every table is made again from the source and the controls; a change
// made while a run goes on lets that run finish and starts afresh.
let generateTimer = 0;
function Generate() {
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
  ShowPalette(palette);
  if (!palette || stale()) return Finish(generation);

  const lumbrel = await Run('lumbrel', LumbrelArgs(), SourceFiles(), HEADLESS);
  if (lumbrel && lumbrel.status === 0) {
    for (const name of ['colormap.lmp', 'altmap.lmp']) {
      if (lumbrel.files[name]) await ShowTable(name, lumbrel.files[name]);
    }
  }
  if (stale()) return Finish(generation);
  if ($('#mixel-form').elements.on.checked) {
    const mixel = await Run('mixel', MixelArgs(), SourceFiles(), HEADLESS);
    if (mixel && mixel.status === 0 && mixel.files['tranmap.lmp']) {
      await ShowTable('tranmap.lmp', mixel.files['tranmap.lmp']);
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

// A table file shown as lumpic's picture, with its downloads.
async function ShowTable(name, bytes) {
  const png = name.replace(/\.lmp$/, '.png');
  const figure = document.createElement('figure');
  figure.dataset.name = name;
  const caption = document.createElement('figcaption');
  caption.append(`${name}, ${bytes.length} bytes `, DownloadLink(name, ShownUrl(bytes)));
  const edit = document.createElement('button');
  edit.type = 'button';
  edit.textContent = 'Edit';
  edit.className = 'edit';
  edit.addEventListener('click', () => OpenEditor(NewRecord(name, bytes)));
  caption.append(' ', edit);
  figure.append(caption);
  $('#tables').append(figure);

  const lumpic = await Run('lumpic', [page.source.name, name, png],
    { ...SourceFiles(), [name]: bytes }, HEADLESS);
  if (!lumpic || lumpic.status !== 0 || !lumpic.files[png]) return;
  const picture = lumpic.files[png];
  const image = document.createElement('img');
  image.alt = `${name} as a picture: one row a table, one column a colour`;
  image.src = ShownUrl(picture, 'image/png');
  // A file of a few tables (altmap.lmp) gets taller rows, to be seen at all.
  const rows = Math.floor(bytes.length / 256);
  if (rows < 16) image.style.height = `${rows * 16}px`;
  caption.append(' ', DownloadLink(png, ShownUrl(picture)));
  const frame = document.createElement('div');
  frame.className = 'picture';
  frame.append(image);
  figure.append(frame);
}

function ShowPalette(bytes) {
  const canvas = $('#palette');
  const download = $('#palette-download');
  download.textContent = '';
  canvas.hidden = !bytes;
  if (!bytes) return;
  const context = canvas.getContext('2d');
  for (let i = 0; i < 256; i++) {
    context.fillStyle = `rgb(${bytes[3 * i]}, ${bytes[3 * i + 1]}, ${bytes[3 * i + 2]})`;
    context.fillRect((i % 16) * 16, Math.floor(i / 16) * 16, 16, 16);
  }
  download.append(DownloadLink('palette.pal', ShownUrl(bytes), 'Download the palette (768 bytes)'));
}

// ---- kept edits --------------------------------------------------------------

// A record per table name: the palette it is edited with, the file as opened
// or last saved (base), the working colormap and the bytes last saved.
const store = { db: null };

function OpenStore() {
  return new Promise((resolve) => {
    let request;
    try {
      request = indexedDB.open('colormap-kit', 1);
    } catch (err) {
      resolve(null);
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore('edits', { keyPath: 'name' });
    request.onsuccess = () => {
      // Another tab that upgrades or deletes the store is let go.
      request.result.onversionchange = () => { request.result.close(); store.db = null; };
      resolve(request.result);
    };
    request.onerror = () => resolve(null);
  });
}

function StoreCall(mode, call) {
  return new Promise((resolve, reject) => {
    if (!store.db) { reject(new Error('this browser keeps no edits here')); return; }
    const request = call(store.db.transaction('edits', mode).objectStore('edits'));
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

const Keep = (record) => StoreCall('readwrite', (edits) => edits.put(record));
const Forget = (name) => StoreCall('readwrite', (edits) => edits.delete(name));
const AllKept = () => StoreCall('readonly', (edits) => edits.getAll());

function Same(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function NewRecord(name, bytes) {
  return {
    name, base: bytes, working: bytes, saved: null, time: Date.now(),
    paletteName: page.source ? page.source.name : null,
    palette: page.source ? page.source.bytes : null,
  };
}

const Unsaved = (record) => !Same(record.working, record.base);

async function ShowKept() {
  const list = $('#kept');
  list.textContent = '';
  let records = [];
  try {
    records = await AllKept();
  } catch (err) {
    list.textContent = `Edits cannot be kept: ${err.message}`;
    return;
  }
  for (const record of records) {
    if (page.editing && page.editing.name === record.name) continue;
    const item = document.createElement('p');
    item.className = 'kept';
    item.dataset.name = record.name;
    const when = new Date(record.time).toLocaleString();
    const unsaved = Unsaved(record);
    item.append(`${record.name}: ${unsaved ? 'unsaved edits' : 'saved'} from ${when} `);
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
    forget.addEventListener('click', async () => { await Forget(record.name); ShowKept(); });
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
    $('#editor-state').textContent =
      `Editing ${record.name}: edits kept in this browser at ${new Date(record.time).toLocaleTimeString()}.`;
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
}

function SetForms(disabled) {
  for (const set of document.querySelectorAll('#source input, #lumbrel fieldset, #mixel fieldset')) {
    set.disabled = disabled;
  }
  for (const button of document.querySelectorAll('button.edit, button.take, #table-file')) {
    button.disabled = disabled;
  }
  $('#editor-stop').disabled = !disabled;
}

function OpenEditor(record) {
  if (page.editing) return;
  if (!record.palette) {
    Say('Choose a picture or palette first: the editor shows the table in its colours.', true);
    return;
  }
  page.editing = record;
  SetForms(true);
  Enqueue(() => Edit(record));
}

async function Edit(record) {
  const name = record.name === record.paletteName ? `table-${record.name}` : record.name;
  const files = { [record.paletteName]: record.palette, [name]: record.working };
  $('#editor-state').textContent = `Editing ${record.name}: S saves, Esc ends.`;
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
      $('#editor-saved').append(DownloadLink(record.name, BlobUrl(saved), `Download ${record.name} as saved`));
    }
    if (left) record.working = left;
  }
  record.time = Date.now();
  $('#editor-state').textContent = 'The editor has ended.';
  try {
    if (Unsaved(record) || record.saved) await Keep(record);
    else await Forget(record.name);
  } catch (err) {
    Say(`The edits could not be kept in this browser: ${err.message}`, true);
  }
  await ShowKept();
}

async function OpenTableFile(file) {
  try {
    OpenEditor(NewRecord(SafeName(file.name), new Uint8Array(await file.arrayBuffer())));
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
  $('#editor-form').addEventListener('submit', (event) => event.preventDefault());
  $('#editor-form').elements.made.addEventListener('change', ShowMade);
  ShowMade();  // a reload may bring the box back ticked
  const table = $('#table-file');
  table.addEventListener('change', () => { if (table.files[0]) OpenTableFile(table.files[0]); });
  $('#editor-stop').addEventListener('click', () => { TakeSnapshot(); window.kit.stop(); });
  $('#screen').addEventListener('click', (event) => event.currentTarget.focus());
}

async function Start() {
  Wire();
  SetForms(true);
  store.db = await OpenStore();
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
  $('#kit-state').textContent = 'The kit\'s script did not load.';
} else {
  Start();
}
