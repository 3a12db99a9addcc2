// The page for people: a picture or palette in, the kit's tables out as
// pictures and downloads, and the editor on the canvas (editor.js). This
// module wires the page together: the source taken, every table made again
// as the controls change, and the start once the kit is ready.

import { HEADLESS, blendOpacities, chromoCommand, isLookupFile, lumbrelCommand, mixelCommand,
  packelCommand, rampelCommand, rampelRange, rangeLines, sourceArgument, sourceName, writtenLine }
  from './commands.js';
import { isEditing, editMade, openTableFile, showKept, wireEditor } from './editor.js';
import { check, controls, setForms } from './forms.js';
import { busy, clearLog, enqueue, fileBytes, openQueue, reason, run, say } from './runs.js';
import { showPreview, tintNames, wirePreview } from './preview.js';
import { carryOver, digest, openStore } from './store.js';
import { clearTables, showBlend, showFile, showPalette, showPicture, showTable,
  showTranslations } from './tables.js';

const $ = (selector) => document.querySelector(selector);

const page = {
  source: null,       // {name, file, bytes, digest}: the picture or palette, its
                      // name as the tools are given it and the file's
  second: null,       // {bytes, digest}: rampel's second palette (-P)
  packelFiles: {},    // packel's remaps and lookup palettes chosen, bytes by key
  made: {},           // the tables the last generation made, which the preview takes
  picture: null,      // the source as the kit reads it, null for none
  generation: 0,      // bumped by every change, so stale runs stop early
  takes: 0,           // bumped by every file taken, so only the last counts
};

// ---- the source ------------------------------------------------------------

const takeSource = async (file) => {
  const take = ++page.takes;
  const bytes = await fileBytes(file);
  if (!bytes) return;
  const fileDigest = await digest(bytes);
  if (take !== page.takes) return;
  page.source = { file: sourceName(file.name), bytes, digest: fileDigest };
  $('#source-name').textContent = `${file.name}, ${bytes.length} bytes`;
  $('#lookup-choice').hidden = !isLookupFile(bytes);
  nameSource();
};

// The source as the tools are given it: a lookup file's palette chosen
// after its name.
const nameSource = () => {
  const { source } = page;
  if (!source) return;
  const lookup = !$('#lookup-choice').hidden;
  source.name = sourceArgument(source.file, lookup ? $('#lookup-palette').value : '');
  generate();
};

// rampel's second palette, its name in the form (the command names it
// apart from the source), ticked for -P as it comes.
const takeSecond = async (file) => {
  const bytes = await fileBytes(file);
  if (!bytes) return;
  const fileDigest = await digest(bytes);
  const form = $('#rampel-form');
  page.second = { bytes, digest: fileDigest };
  form.elements.second.value = file.name;
  form.elements.P.checked = true;
  $('#second-name').textContent = `${file.name}, ${bytes.length} bytes`;
  showSecond();
  generate();
};

// With -P the translations are out of use, and the empty entry boxes say
// the range rampel then takes.
const showSecond = () => {
  const form = $('#rampel-form');
  const [lowest, highest] = rampelRange(controls(form));
  form.elements.T.disabled = form.elements.P.checked;
  form.elements.L.placeholder = `default ${lowest}`;
  form.elements.H.placeholder = `default ${highest}`;
};

// A file dropped or chosen for packel: its bytes by the key of its box
// (remaps, PW to PE), its name in the form, the remaps chooser set to it.
const takePackelFile = async (key, file) => {
  const bytes = await fileBytes(file);
  if (!bytes) return;
  const form = $('#packel-form');
  page.packelFiles[key] = bytes;
  form.elements[key === 'remaps' ? 'remapsName' : key].value = file.name;
  if (key === 'remaps') form.elements.remaps.value = 'file';
  generate();
};

// Only the boxes of the kind chosen are shown.
const showKind = () => {
  const { kind } = $('#packel-form').elements;
  for (const set of document.querySelectorAll('#packel-form fieldset[data-kinds]')) {
    set.hidden = !set.dataset.kinds.split(' ').includes(kind.value);
  }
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
  check($('#rampel-form'));
  check($('#packel-form'));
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
    showPreview(page.picture, page.source, page.made);
    document.body.dataset.runs = String(Number(document.body.dataset.runs) + 1);
  }
};

const makeAll = async (generation) => {
  if (generation !== page.generation) return;
  const { source } = page;
  clearLog();
  clearTables();
  page.made = {};
  page.picture = null;
  const stale = () => generation !== page.generation;

  const chromo = await run(chromoCommand(source.name), [source.bytes], HEADLESS);
  const palette = chromo && chromo.status === 0 ? chromo.files['palette.pal'] : null;
  // A file the kit does not read says why beside its name as well.
  $('#source-reason').textContent = chromo && !palette ? reason('chromo', chromo) : '';
  showPalette(palette);
  page.picture = palette && await sourcePicture(source);
  showPicture(page.picture);
  if (!palette || stale()) return finish(generation);

  const lumbrelForm = $('#lumbrel-form');
  if (!check(lumbrelForm)) {
    say('lumbrel waits for the boxes marked in its section.');
  } else {
    const command = lumbrelCommand(controls(lumbrelForm), source.name);
    const lumbrel = await run(command, [source.bytes], HEADLESS);
    if (lumbrel && lumbrel.status === 0) {
      page.made.colormap = lumbrel.files['colormap.lmp'];
      page.made.altmap = lumbrel.files['altmap.lmp'];
      page.made.tints = tintNames(controls(lumbrelForm));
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
      page.made.tranmap = { bytes: mixel.files[tranmap], opacities: blendOpacities(mixelControls) };
      await showBlend(source, mixel.files[tranmap], blendOpacities(mixelControls), stale);
    }
  }
  if (stale()) return finish(generation);

  let remaps = null;  // rampel's tables, which packel may take
  const rampelForm = $('#rampel-form');
  const rampelControls = controls(rampelForm);
  if (rampelControls.on && !check(rampelForm)) {
    say('rampel waits for the boxes marked in its section.');
  } else if (rampelControls.on) {
    const command = rampelCommand(rampelControls, source.name);
    const [remap] = command.outputs;
    // A -P remap's entries are the second palette's, and shown in its colours.
    const second = command.inputs[1];
    const palette = second ? { ...page.second, name: second } : source;
    const rampel = await run(command, second ? [source.bytes, palette.bytes] : [source.bytes],
      HEADLESS);
    if (rampel && rampel.status === 0 && rampel.files[remap]) {
      if (!second) remaps = rampel.files[remap];
      await showTranslations(palette, rampel.files[remap],
        rampelControls.S ? rangeLines(rampel.stdout) : null,
        (table, bytes) => editMade(table, bytes, palette));
    }
  }
  if (stale()) return finish(generation);

  page.made.remaps = remaps;

  const packelForm = $('#packel-form');
  const packelControls = controls(packelForm);
  if (packelControls.on && !check(packelForm)) {
    say('packel waits for the boxes marked in its section.');
  } else if (packelControls.on) {
    await makeEngineFile(packelControls, source, remaps);
  }
  return finish(generation);
};

// packel's file from the source and the files chosen for it, shown with
// the line packel says of it: a palette file and a colormap as their
// pictures, with Edit; a PCX as its picture; a lookup file by its download.
const makeEngineFile = async (packelControls, source, remaps) => {
  const command = packelCommand(packelControls, source.name);
  const files = { ...page.packelFiles, source: source.bytes,
    remaps: packelControls.remaps === 'file' ? page.packelFiles.remaps : remaps };
  if (!files.remaps && command.given.includes('remaps')) {
    say('packel waits for rampel\'s remap.lmp, which rampel\'s section makes.');
    return;
  }
  const packel = await run(command, command.given.map((key) => files[key]), HEADLESS);
  const [name] = command.outputs;
  const bytes = packel && packel.status === 0 ? packel.files[name] : null;
  if (!bytes) return;
  // A PCX's tables are its pixels, as the kit reads them.
  const tables = packelControls.kind !== 'pcx' ? bytes
    : await window.kit.picture(name, bytes).then((read) => read.pixels, () => null);
  if (tables) page.made.engine = { kind: packelControls.kind, name, bytes: tables };
  let figure;
  if (packelControls.kind === 'lookup') {
    figure = showFile(name, bytes);
  } else {
    const edit = packelControls.kind === 'pcx' ? null
      : (table, made) => editMade(table, made, page.source);
    figure = await showTable(source, name, bytes, edit);
  }
  const said = document.createElement('p');
  said.className = 'written';
  said.textContent = writtenLine(`${packel.stdout}\n${packel.stderr}`);
  figure.append(said);
};

// ---- start -----------------------------------------------------------------

const wire = () => {
  const input = $('#source-file');
  input.addEventListener('change', () => { if (input.files[0]) takeSource(input.files[0]); });
  $('#lookup-palette').addEventListener('change', nameSource);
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
  // A file dropped on rampel's second palette is that palette, not the source.
  const secondDrop = $('#second-drop');
  const secondInput = $('#second-file');
  secondInput.addEventListener('change', () => {
    if (secondInput.files[0]) takeSecond(secondInput.files[0]);
  });
  secondDrop.addEventListener('dragenter', () => secondDrop.classList.add('over'));
  secondDrop.addEventListener('dragleave', () => secondDrop.classList.remove('over'));
  secondDrop.addEventListener('drop', (event) => {
    event.preventDefault();
    event.stopPropagation();
    secondDrop.classList.remove('over');
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file && !isEditing()) takeSecond(file);
  });
  // A reload may bring back the boxes, never the second palette's bytes.
  $('#rampel-form').elements.second.value = '';
  $('#rampel-form').elements.P.addEventListener('change', showSecond);
  showSecond();
  // A reload may bring back the boxes, never the files chosen for packel.
  const packelForm = $('#packel-form');
  for (const key of ['remapsName', 'PW', 'PS', 'PT', 'PL', 'PE']) {
    packelForm.elements[key].value = '';
  }
  if (packelForm.elements.remaps.value === 'file') packelForm.elements.remaps.value = '';
  // A file dropped on one of packel's boxes is that box's, not the source.
  for (const input of packelForm.querySelectorAll('input.packel-file')) {
    input.value = '';
    const key = input.dataset.for;
    input.addEventListener('change', () => {
      if (input.files[0]) takePackelFile(key, input.files[0]);
    });
    input.closest('label').addEventListener('drop', (event) => {
      event.preventDefault();
      event.stopPropagation();
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file && !isEditing()) takePackelFile(key, file);
    });
  }
  packelForm.elements.kind.addEventListener('change', showKind);
  showKind();
  for (const form of [$('#lumbrel-form'), $('#mixel-form'), $('#rampel-form'), packelForm]) {
    form.addEventListener('input', generate);
    form.addEventListener('change', generate);
    form.addEventListener('submit', (event) => event.preventDefault());
  }
  wireEditor();
  wirePreview();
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
