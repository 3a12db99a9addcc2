// The editor on the canvas: a table opened in tintor beside its source, its
// saved and unsaved edits kept in IndexedDB until they are taken or
// forgotten, and the list of those kept.

import { editorLevels, editorProblems, matchProblems, safeName, tintorCommand }
  from './commands.js';
import { check, controls, mark, setForms } from './forms.js';
import { enqueue, reason, run, say } from './runs.js';
import { showEdited } from './preview.js';
import { allKept, forget, keep, kept, makeRecord, same, title, unsaved } from './store.js';
import { blobUrl, downloadLink } from './tables.js';
import { wireTouch } from './touch.js';

const $ = (selector) => document.querySelector(selector);
const SNAPSHOT_MS = 1000;

let editing = null;  // the record of the table the editor holds

export const isEditing = () => editing !== null;

// ---- kept edits ------------------------------------------------------------

export const showKept = async () => {
  const list = $('#kept');
  let records = [];
  try {
    records = await allKept();
  } catch (err) {
    list.textContent = `Edits cannot be kept: ${err.message}`;
    return;
  }
  list.textContent = '';
  records.sort((a, b) => b.time - a.time);
  for (const record of records) {
    if (editing && editing.key === record.key) continue;
    const item = document.createElement('p');
    item.className = 'kept';
    item.dataset.name = record.name;
    item.dataset.source = record.paletteName;
    const when = new Date(record.time).toLocaleString();
    const edited = unsaved(record);
    item.append(`${title(record)}: ${edited ? 'unsaved edits' : 'saved'} from ${when} `);
    const open = document.createElement('button');
    open.type = 'button';
    open.className = 'take';
    open.textContent = 'Open in the editor';
    open.addEventListener('click', () => openEditor(record));
    item.append(open, ' ', downloadLink(record.name, blobUrl(record.working),
      edited ? 'Download with the edits' : 'Download'));
    if (edited && record.saved) {
      item.append(' ', downloadLink(record.name, blobUrl(record.saved), 'Download as saved'));
    }
    const drop = document.createElement('button');
    drop.type = 'button';
    drop.className = 'forget';
    drop.textContent = 'Forget';
    drop.addEventListener('click', async () => { await forget(record.key); showKept(); });
    item.append(' ', drop);
    list.append(item);
  }
};

// Takes the editor's working colormap into the record and keeps it when it
// changed; called often while the editor runs and when the tab goes away.
export const takeSnapshot = () => {
  const record = editing;
  if (!record) return;
  let shot = null;
  try {
    shot = window.kit.snapshot();
  } catch (err) {
    return;
  }
  if (!shot || !shot.bytes || same(shot.bytes, record.working)) return;
  record.working = new Uint8Array(shot.bytes);
  record.time = Date.now();
  keep(record).then(() => {
    const when = new Date(record.time).toLocaleTimeString();
    $('#editor-state').textContent =
      `Editing ${title(record)}: edits kept in this browser at ${when}.`;
    document.body.dataset.kept = String(record.time);
  }, () => {});
};

// ---- the editor ------------------------------------------------------------

// The editor's own ramp and match boxes are out of use while "as made" is on.
export const showMade = () => {
  const form = $('#editor-form');
  for (const name of ['ramps', 'FR', 'FG', 'FB', 'Q', 'K', 'E']) {
    form.elements[name].disabled = form.elements.made.checked;
  }
  check(form);
};

// The boxes the editor's run takes, checked; a -N beyond the table's levels
// is said as the others are.
const editorReady = (record) => {
  const form = $('#editor-form');
  const lumbrel = $('#lumbrel-form');
  check(lumbrel);
  const editor = controls(form);
  const asMade = editor.made ? matchProblems(controls(lumbrel)) : [];
  const table = { name: record.name, levels: editorLevels(record.working) };
  return mark(form, editorProblems(editor, table)) && asMade.length === 0;
};

// Edit beside a table the page made from the source: its kept edits, when
// it has some, else the table as made.
export const editMade = async (name, bytes, source) => {
  if (editing || !source) return;
  const fresh = await makeRecord(name, bytes, true, source);
  let record = null;
  try {
    record = await kept(fresh.key);
  } catch (err) {
    // no store: the table as made
  }
  openEditor(record || fresh);
};

const openEditor = (record) => {
  if (editing) return;
  if (!record.palette) {
    say('Choose a picture or palette first: the editor shows the table in its colours.', true);
    return;
  }
  if (!editorReady(record)) {
    $('#editor-state').textContent = 'Mend the boxes marked first: the editor takes them.';
    $('#editor-state').classList.add('bad');
    return;
  }
  editing = record;
  setForms(true);
  enqueue(() => edit(record));
};

const edit = async (record) => {
  const command = tintorCommand(controls($('#editor-form')), controls($('#lumbrel-form')), record);
  const [name, backup, left] = command.outputs;
  $('#editor-state').textContent = `Editing ${title(record)}: S saves, Esc ends.`;
  $('#editor-state').classList.remove('bad');
  $('#editor-saved').textContent = '';
  const screen = $('#screen');
  screen.scrollIntoView({ block: 'nearest' });
  screen.focus();
  const timer = setInterval(takeSnapshot, SNAPSHOT_MS);
  const given = record.working;
  const result = await run(command, [record.palette, given]);
  takeSnapshot();
  clearInterval(timer);
  editing = null;
  setForms(false);
  if (result) {
    // A save of the bytes it was given leaves only its backup to show it.
    const saved = result.files[name] || (result.files[backup] ? given : null);
    const unsavedEdits = result.files[left];
    if (saved) {
      record.saved = saved;
      record.base = saved;
      // A run that ended by itself with nothing left unsaved holds what it saved;
      // one let go keeps the working colormap last taken.
      if (!unsavedEdits && result.status === 0) record.working = saved;
      $('#editor-saved').append(
        downloadLink(record.name, blobUrl(saved), `Download ${record.name} as saved`));
    }
    if (unsavedEdits) record.working = unsavedEdits;
  }
  // The preview shows what the editor ended on, its recomputations in.
  showEdited(record);
  // A refusal is said where the person looks, above the canvas, too.
  const refused = Boolean(result) && result.status !== 0 && result.status !== null;
  $('#editor-state').textContent = refused ? `The editor ended: ${reason('tintor', result)}`
    : 'The editor has ended.';
  $('#editor-state').classList.toggle('bad', refused);
  // A run that changed and saved nothing leaves every record as it was,
  // its own included.
  if (unsaved(record) || record.saved) {
    record.time = Date.now();
    try {
      await keep(record);
    } catch (err) {
      say(`The edits could not be kept in this browser: ${err.message}`, true);
    }
  }
  await showKept();
};

// A table file opened with the source's palette.
export const openTableFile = async (file, source) => {
  if (!source) {
    say('Choose a picture or palette first: the editor shows the table in its colours.', true);
    return;
  }
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    openEditor(await makeRecord(safeName(file.name), bytes, false, source));
  } catch (err) {
    say(`${file.name} could not be read: ${err.message}`, true);
  }
};

// The editor's boxes checked as they change; its end button; its touch
// controls; the working colormap kept when the tab goes away.
export const wireEditor = () => {
  const form = $('#editor-form');
  form.addEventListener('submit', (event) => event.preventDefault());
  form.addEventListener('input', () => check(form));
  form.elements.made.addEventListener('change', showMade);
  showMade();  // a reload may bring the box back ticked
  $('#editor-stop').addEventListener('click', () => { takeSnapshot(); window.kit.stop(); });
  $('#screen').addEventListener('click', (event) => event.currentTarget.focus());
  wireTouch();
  window.addEventListener('pagehide', takeSnapshot);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') takeSnapshot();
  });
};
