// The page for people: a picture or palette in, the kit's tables out as
// pictures and downloads, and the editor on the canvas (editor.js). This
// module wires the page together: the source taken, every table made again
// as the controls change, and the start once the kit is ready.

import { HEADLESS, blendOpacities, chromoCommand, lumbrelCommand, mixelCommand, sourceName }
  from './commands.js';
import { isEditing, editMade, openTableFile, showKept, wireEditor } from './editor.js';
import { check, controls, setForms } from './forms.js';
import { busy, clearLog, enqueue, openQueue, reason, run, say } from './runs.js';
import { carryOver, digest, openStore } from './store.js';
import { clearTables, showBlend, showPalette, showPicture, showTable } from './tables.js';

const $ = (selector) => document.querySelector(selector);

const page = {
  source: null,       // {name, bytes, digest}: the picture or palette
  generation: 0,      // bumped by every change, so stale runs stop early
  takes: 0,           // bumped by every file taken, so only the last counts
};

// ---- the source ------------------------------------------------------------

const takeSource = async (file) => {
  const take = ++page.takes;
  let bytes;
  let fileDigest;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
    fileDigest = await digest(bytes);
  } catch (err) {
    say(`${file.name} could not be read: ${err.message}`, true);
    return;
  }
  if (take !== page.takes) return;
  page.source = { name: sourceName(file.name), bytes, digest: fileDigest };
  $('#source-name').textContent = `${file.name}, ${bytes.length} bytes`;
  generate();
};

// The source as the kit reads it, {width, height, palette, pixels}, read
// once; null when it cannot be read (chromo's run says why the kit refuses
// a file).
const sourcePicture = async (source) => {
  if (!source.picture) {
    source.picture = await window.kit.picture(source.name, source.bytes).catch(() => null);
  }
  return source.picture;
};

// ---- generating ------------------------------------------------------------

// Every table is made again from the source and the controls; a change
// made while a run goes on lets that run finish and starts afresh.
let generateTimer = 0;
const generate = () => {
  check($('#lumbrel-form'));
  check($('#mixel-form'));
  if (!page.source) return;
  const generation = ++page.generation;
  clearTimeout(generateTimer);
  generateTimer = setTimeout(() => enqueue(() => makeAll(generation)), 150);
  busy(1);
  setTimeout(() => busy(-1), 150);
};

// One more generation ended, for body's data-runs, unless a newer one is due.
const finish = (generation) => {
  if (generation === page.generation) {
    document.body.dataset.runs = String(Number(document.body.dataset.runs) + 1);
  }
};

const makeAll = async (generation) => {
  if (generation !== page.generation) return;
  const { source } = page;
  clearLog();
  clearTables();
  const stale = () => generation !== page.generation;

  const chromo = await run(chromoCommand(source.name), [source.bytes], HEADLESS);
  const palette = chromo && chromo.status === 0 ? chromo.files['palette.pal'] : null;
  // A file the kit does not read says why beside its name as well.
  $('#source-reason').textContent = chromo && !palette ? reason('chromo', chromo) : '';
  showPalette(palette);
  showPicture(palette && await sourcePicture(source));
  if (!palette || stale()) return finish(generation);

  const lumbrelForm = $('#lumbrel-form');
  if (!check(lumbrelForm)) {
    say('lumbrel waits for the boxes marked in its section.');
  } else {
    const command = lumbrelCommand(controls(lumbrelForm), source.name);
    const lumbrel = await run(command, [source.bytes], HEADLESS);
    if (lumbrel && lumbrel.status === 0) {
      for (const name of command.outputs) {
        if (lumbrel.files[name]) {
          await showTable(source, name, lumbrel.files[name],
            (table, bytes) => editMade(table, bytes, page.source));
        }
      }
    }
  }
  if (stale()) return finish(generation);

  const mixelForm = $('#mixel-form');
  const mixelControls = controls(mixelForm);
  if (mixelControls.on && !check(mixelForm)) {
    say('mixel waits for the boxes marked in its section.');
  } else if (mixelControls.on) {
    const command = mixelCommand(mixelControls, source.name);
    const [tranmap] = command.outputs;
    const mixel = await run(command, [source.bytes], HEADLESS);
    if (mixel && mixel.status === 0 && mixel.files[tranmap]) {
      await showBlend(source, mixel.files[tranmap], blendOpacities(mixelControls), stale);
    }
  }
  return finish(generation);
};

// ---- start -----------------------------------------------------------------

const wire = () => {
  const input = $('#source-file');
  input.addEventListener('change', () => { if (input.files[0]) takeSource(input.files[0]); });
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
    if (file && !isEditing()) takeSource(file);
  });
  for (const form of [$('#lumbrel-form'), $('#mixel-form')]) {
    form.addEventListener('input', generate);
    form.addEventListener('change', generate);
    form.addEventListener('submit', (event) => event.preventDefault());
  }
  wireEditor();
  const table = $('#table-file');
  table.addEventListener('change', () => {
    if (table.files[0]) openTableFile(table.files[0], page.source);
  });
};

const start = async () => {
  wire();
  setForms(true);
  await openStore();
  try {
    await carryOver();
  } catch (err) {
    say(`The edits kept by the page's first version could not be carried over: ${err.message}`,
      true);
  }
  await showKept();
  try {
    await window.kit.ready;
  } catch (err) {
    $('#kit-state').textContent = `The kit could not start: ${err}`;
    busy(-1);
    return;
  }
  $('#kit-state').textContent = 'Ready.';
  setForms(false);
  openQueue();
  busy(-1);
};

// Opened from the disk, the page is told to be served by served.js (where
// a browser loads this module at all).
if (location.protocol === 'file:') {
  setForms(true);
} else {
  busy(1);
  if (window.kit) start();
  else $('#kit-state').textContent = 'The kit\'s script did not load.';
}
