// The picture dropped drawn through the tables made, as a renderer of 256
// colours draws it: each pixel palette[table[index]], no filtering. The
// pure part gives a copy's indexed pixels (through tables in turn, or
// through a blend table over a background) and the picture's transparent
// index read from its file; the page's part draws the copy on its canvas
// at the light level and through the table chosen.

import { safeName } from './commands.js';
import { enqueue, fileBytes, say } from './runs.js';
import { same } from './store.js';

const TABLE = 256;

// The whole 256-byte tables of a file, each a view of its bytes.
export const tablesOf = (bytes) => Array.from({ length: Math.floor(bytes.length / TABLE) },
  (_, i) => bytes.subarray(i * TABLE, (i + 1) * TABLE));

// The one table that gives what the tables give in turn.
const composed = (tables) => {
  const table = Uint8Array.from({ length: TABLE }, (_, i) => i);
  for (const each of tables) for (let i = 0; i < TABLE; i++) table[i] = each[table[i]];
  return table;
};

// The indexed pixels of a copy of pixels through the tables in turn (a
// translation, then a light level).
export const throughTables = (pixels, tables) => {
  const table = composed(tables);
  const copy = new Uint8Array(pixels.length);
  for (let i = 0; i < pixels.length; i++) copy[i] = table[pixels[i]];
  return copy;
};

// The indexed pixels of the picture {width, height, pixels} through the
// tables in turn and then drawn over the background {width, height,
// pixels} through the blend table (a row of 256 foreground entries for each
// background entry): the background's top left corner under the picture's,
// repeated where it is smaller. A pixel of the transparent index (null for
// none) leaves the background's.
export const blendOver = (picture, tables, blend, background, transparent) => {
  const table = composed(tables);
  const { width, height, pixels } = picture;
  const copy = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    const row = (y % background.height) * background.width;
    for (let x = 0; x < width; x++) {
      const index = pixels[y * width + x];
      const under = background.pixels[row + x % background.width];
      copy[y * width + x] = index === transparent ? under : blend[under * TABLE + table[index]];
    }
  }
  return copy;
};

const bigLong = (bytes, at) =>
  ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
const tag = (bytes, at) => String.fromCharCode(...bytes.subarray(at, at + 4));
const PNG_SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];
const PNG_INDEXED = 3;
const LBM_TRANSPARENT_COLOUR = 2;  // BMHD's masking for a transparent colour

// An indexed PNG's first entry of alpha 0 in its tRNS, where the chunks
// before its image data hold one.
const pngTransparent = (bytes) => {
  let indexed = false;
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bigLong(bytes, at);
    const type = tag(bytes, at + 4);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (data.length < length || type === 'IDAT' || type === 'IEND') break;
    if (type === 'IHDR' && length >= 13) indexed = data[9] === PNG_INDEXED;
    if (type === 'tRNS') {
      const index = indexed ? data.indexOf(0) : -1;
      return index < 0 ? null : index;
    }
    at += 12 + length;
  }
  return null;
};

// An LBM's transparent colour, where its BMHD's masking says it has one.
const lbmTransparent = (bytes) => {
  for (let at = 12; at + 8 <= bytes.length;) {
    const length = bigLong(bytes, at + 4);
    if (tag(bytes, at) === 'BMHD') {
      if (length < 14 || at + 8 + 14 > bytes.length) return null;
      const header = bytes.subarray(at + 8);
      const colour = (header[12] << 8) | header[13];
      return header[9] === LBM_TRANSPARENT_COLOUR && colour < TABLE ? colour : null;
    }
    at += 8 + length + (length & 1);
  }
  return null;
};

// The transparent index of a picture's file: an indexed PNG's entry of
// alpha 0, an LBM's transparent colour; null for none (and for every other
// file).
export const transparentIndex = (bytes) => {
  if (PNG_SIGNATURE.every((byte, i) => bytes[i] === byte)) return pngTransparent(bytes);
  if (bytes.length >= 12 && tag(bytes, 0) === 'FORM') return lbmTransparent(bytes);
  return null;
};

// The names of the tint tables of altmap.lmp that lumbrel's controls
// {tint, CR} make, in the file's order.
const TINTS = [['-R', 'red'], ['-G', 'green'], ['-B', 'blue'], ['-Y', 'gray'],
  ['-X', 'inverted gray']];
export const tintNames = (lumbrel) => [
  ...TINTS.filter(([flag]) => lumbrel.tint.includes(flag)).map(([, name]) => name),
  ...(lumbrel.CR !== '' ? ['custom'] : [])];

const PCX_LEVELS = 64;

// The ways of drawing the picture the tables made {colormap, altmap, tints
// (their names), remaps, tranmap: {bytes, opacities}, engine: {kind, name,
// bytes}, a PCX's bytes its pixels} offer, each {label, levels, before, blend}: the copy is drawn
// through before (a translation), one of the levels (the slider's), then
// through blend over the background. Levels that are none are the
// colormap's, or the picture as it is where there is no colormap; a tint
// is drawn in the place of the light level, as an engine draws a screen
// through a fixed table.
export const previewChoices = (made) => {
  const lit = made.colormap ? tablesOf(made.colormap) : [];
  const levels = lit.length ? lit : [composed([])];
  const choices = [];
  const offer = (label, offered, before = null, blend = null) => {
    if (offered.length) choices.push({ label, levels: offered, before, blend });
  };
  offer(lit.length ? 'colormap.lmp: the light levels' : 'the picture as it is', levels);
  tablesOf(made.altmap || []).forEach((tint, i) => offer(
    `altmap.lmp: tint ${i}${made.tints && made.tints[i] ? ` (${made.tints[i]})` : ''}`, [tint]));
  tablesOf(made.remaps || []).forEach((translation, i) => offer(
    `remap.lmp: translation ${i}, then the light level`, levels, translation));
  const blends = made.tranmap ? made.tranmap.opacities : [];
  blends.forEach((opacity, i) => {
    const blend = made.tranmap.bytes.subarray(i * TABLE * TABLE, (i + 1) * TABLE * TABLE);
    if (blend.length === TABLE * TABLE) {
      offer(`tranmap.lmp: the light level, then ${opacity} % over the background`, levels, null,
        blend);
    }
  });
  const { kind, name, bytes } = made.engine || {};
  if (kind === 'colormap') offer(`${name}: its light levels`, tablesOf(bytes));
  if (kind === 'palette') {
    // Build's palette file: its 6-bit palette, its shade count, its shades.
    const shades = bytes[768] | (bytes[769] << 8);
    offer(`${name}: its shades`, tablesOf(bytes.subarray(770, 770 + shades * TABLE)));
  }
  if (kind === 'pcx') {
    // packel's PCX as the kit reads it, 256 pixels a row: 64 rows of light
    // levels, then a blend table's 256 rows, one a foreground entry.
    const pcxLevels = tablesOf(bytes.subarray(0, PCX_LEVELS * TABLE));
    offer(`${name}: its light levels`, pcxLevels);
    const rows = bytes.subarray(PCX_LEVELS * TABLE);
    if (rows.length === TABLE * TABLE) {
      const blend = new Uint8Array(TABLE * TABLE);
      for (let i = 0; i < blend.length; i++) blend[i] = rows[(i & 255) * TABLE + (i >> 8)];
      offer(`${name}: its light level, then its blend over the background`, pcxLevels, null,
        blend);
    }
  }
  if (kind === 'lookup') {
    // Build's lookup file: its count of remaps, each a number byte and a
    // table, then its palettes.
    for (let i = 0, at = 1; i < bytes[0] && at + 1 + TABLE <= bytes.length; i++, at += 1 + TABLE) {
      offer(`${name}: remap ${bytes[at]}, then the light level`, levels,
        bytes.subarray(at + 1, at + 1 + TABLE));
    }
  }
  return choices;
};

// The level the slider starts at: the one that shows the picture most as
// it is drawn, the table with the most entries left as they are (the first
// of those), so that a colormap ramping toward white first opens on its
// full brightness, not its white.
export const plainestLevel = (levels) => {
  let best = 0;
  let most = -1;
  levels.forEach((level, k) => {
    let kept = 0;
    for (let i = 0; i < TABLE; i++) if (level[i] === i) kept++;
    if (kept > most) [best, most] = [k, kept];
  });
  return best;
};

// The indexed pixels of the picture drawn the choice's way at a level (the
// background needed only for a blend).
export const previewPixels = (picture, choice, level, background, transparent) => {
  const tables = [choice.before, choice.levels[level]].filter(Boolean);
  return choice.blend ? blendOver(picture, tables, choice.blend, background, transparent)
    : throughTables(picture.pixels, tables);
};

// Indexed pixels into RGBA bytes (an ImageData's), each its palette colour.
export const paint = (pixels, palette, rgba) => {
  const colours = new Uint32Array(TABLE);
  const bytes = new Uint8Array(colours.buffer);
  for (let i = 0; i < TABLE; i++) {
    bytes.set([palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], 255], 4 * i);
  }
  const words = new Uint32Array(rgba.buffer, rgba.byteOffset, pixels.length);
  for (let i = 0; i < pixels.length; i++) words[i] = colours[pixels[i]];
};

// ---- on the page -----------------------------------------------------------

const $ = (selector) => document.querySelector(selector);

const shown = {
  picture: null,      // {width, height, palette, pixels}
  source: null,       // {name, bytes} of its file
  transparent: null,  // its transparent index, or null
  background: null,   // {width, height, pixels} of the second picture, or null
  made: {},           // the tables made, as previewChoices takes them
  choices: [],
};

// Draws the copy as the controls say, and says how.
const redraw = () => {
  const figure = $('#preview');
  const { picture } = shown;
  const chooser = $('#preview-through');
  const slider = $('#preview-level');
  const choice = shown.choices[Number(chooser.value)];
  figure.hidden = !picture || !choice;
  if (figure.hidden) return;
  slider.max = String(choice.levels.length - 1);
  const level = Math.min(Number(slider.value), choice.levels.length - 1);
  $('#preview-level-shown').textContent = `${level} of 0 to ${choice.levels.length - 1}`;
  const waiting = Boolean(choice.blend) && !shown.background;
  $('#preview-wants').hidden = !waiting;
  const canvas = figure.querySelector('canvas');
  canvas.hidden = waiting;
  if (waiting) return;
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext('2d');
  const image = context.createImageData(picture.width, picture.height);
  paint(previewPixels(picture, choice, level, shown.background, shown.transparent),
    picture.palette, image.data);
  context.putImageData(image, 0, 0);
};

// The choices offered again from the tables made, the one chosen kept
// where it is still offered.
const offer = () => {
  const chooser = $('#preview-through');
  const was = chooser.selectedOptions[0] ? chooser.selectedOptions[0].text : '';
  shown.choices = previewChoices(shown.made);
  chooser.textContent = '';
  shown.choices.forEach((choice, i) => chooser.append(new Option(choice.label, String(i))));
  const again = shown.choices.findIndex((choice) => choice.label === was);
  chooser.value = String(Math.max(again, 0));
  if (again < 0 && shown.choices.length) {
    // Its range first: a value past the range before is cut to it.
    const { levels } = shown.choices[0];
    $('#preview-level').max = String(levels.length - 1);
    $('#preview-level').value = String(plainestLevel(levels));
  }
  redraw();
};

// The picture (null for a palette or a file the kit refused), its source
// {name, bytes}, and the tables made from it.
export const showPreview = (picture, source, made) => {
  shown.picture = picture && picture.pixels.length ? picture : null;
  shown.source = source;
  shown.transparent = shown.picture ? transparentIndex(source.bytes) : null;
  shown.made = made;
  offer();
};

// The working table of an editor record (store.js's) that has ended, in
// the place of the table of its name made from the same source.
export const showEdited = (record) => {
  const { source, made } = shown;
  if (!record.made || !source || record.paletteName !== source.name ||
      !same(record.palette, source.bytes)) return;
  const key = { 'colormap.lmp': 'colormap', 'altmap.lmp': 'altmap', 'remap.lmp': 'remaps' }[
    record.name];
  if (key && made[key]) made[key] = record.working;
  else if (made.engine && made.engine.name === record.name) made.engine.bytes = record.working;
  else return;
  offer();
};

const showBackground = (background) => {
  shown.background = background;
  $('#preview-background-name').textContent = `${background.width} x ${background.height} pixels`;
  redraw();
};

// A picture dropped on the background's box, or chosen there, read by the
// kit's reader (after the runs queued) as the background of blends; the
// page never takes it for the source.
const takeBackground = async (file) => {
  const bytes = await fileBytes(file);
  if (!bytes) return;
  enqueue(async () => {
    let background;
    try {
      background = await window.kit.picture(safeName(file.name), bytes);
    } catch (err) {
      say(`${file.name} cannot be the background: ${err.message}`, true);
      return;
    }
    if (background.pixels.length) showBackground(background);
    else say(`${file.name} cannot be the background: it is a palette, not a picture`, true);
  });
};

export const wirePreview = () => {
  $('#preview-through').addEventListener('change', redraw);
  $('#preview-level').addEventListener('input', redraw);
  const input = $('#preview-background');
  input.value = '';  // a reload never brings back the background's bytes
  input.addEventListener('change', () => { if (input.files[0]) takeBackground(input.files[0]); });
  const drop = $('#preview-drop');
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    event.stopPropagation();
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) takeBackground(file);
  });
};
