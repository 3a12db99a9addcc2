// The picture through the tables, without a browser: a copy's indexed
// pixels through tables in turn and through a blend over a background, the
// transparent index read from a picture's file, the ways of drawing the
// tables made offer, and the colours painted.
//   node --test tests/web/preview.test.mjs

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { blendOver, paint, plainestLevel, previewChoices, previewPixels, tablesOf, throughTables, tintNames,
  transparentIndex } from '../../web/preview.js';

const table = (entry) => Uint8Array.from({ length: 256 }, (_, i) => entry(i) & 255);
const IDENTITY = table((i) => i);
const PLUS_ONE = table((i) => i + 1);
const DOUBLE = table((i) => 2 * i);
const TO_SEVEN = table(() => 7);

test('a copy through tables in turn: each pixel the last table of the one before', () => {
  const pixels = Uint8Array.from([0, 1, 5, 255]);
  const cases = [
    [[], [0, 1, 5, 255]],
    [[IDENTITY], [0, 1, 5, 255]],
    [[PLUS_ONE], [1, 2, 6, 0]],
    [[PLUS_ONE, DOUBLE], [2, 4, 12, 0]],  // a translation, then a level
    [[DOUBLE, PLUS_ONE], [1, 3, 11, 255]],
    [[DOUBLE, TO_SEVEN, PLUS_ONE], [8, 8, 8, 8]],
  ];
  for (const [tables, copy] of cases) {
    assert.deepEqual([...throughTables(pixels, tables)], copy, JSON.stringify(tables.length));
  }
});

// A blend table whose entry is the background's entry times 16 plus the
// foreground's (mod 256), so each pixel says which two it mixed.
const BLEND = Uint8Array.from({ length: 65536 }, (_, i) => ((i >> 8) * 16 + (i & 255)) & 255);

test('a copy over a background through a blend, its transparent index left out', () => {
  const picture = { width: 3, height: 2, pixels: Uint8Array.from([1, 2, 0, 3, 0, 1]) };
  const background = { width: 2, height: 1, pixels: Uint8Array.from([4, 5]) };
  const cases = [
    // background repeated: row 4 5 4, both rows
    [[], null, [65, 82, 64, 67, 80, 65]],
    [[], 0, [65, 82, 4, 67, 5, 65]],
    [[], 1, [4, 82, 64, 67, 80, 4]],
    // the level is the foreground's; the transparent index is the picture's own
    [[PLUS_ONE], 0, [66, 83, 4, 68, 5, 66]],
    [[TO_SEVEN], 3, [71, 87, 71, 4, 87, 71]],
  ];
  for (const [tables, transparent, copy] of cases) {
    assert.deepEqual([...blendOver(picture, tables, BLEND, background, transparent)], copy,
      `tables ${tables.length}, transparent ${transparent}`);
  }
  // A background larger than the picture: its top left corner.
  const large = { width: 4, height: 3, pixels: Uint8Array.from({ length: 12 }, (_, i) => i) };
  assert.deepEqual([...blendOver(picture, [], BLEND, large, null)], [1, 18, 32, 67, 80, 97]);
});

const long = (n) => [n >>> 24, (n >> 16) & 255, (n >> 8) & 255, n & 255];
const ascii = (text) => [...text].map((c) => c.charCodeAt(0));
const pngChunk = (type, data) => [...long(data.length), ...ascii(type), ...data, 0, 0, 0, 0];
const png = (colourType, chunks) => Uint8Array.from([137, 80, 78, 71, 13, 10, 26, 10,
  ...pngChunk('IHDR', [...long(2), ...long(2), 8, colourType, 0, 0, 0]), ...chunks.flat(),
  ...pngChunk('IEND', [])]);
const PLTE = pngChunk('PLTE', new Array(9).fill(0));
const IDAT = pngChunk('IDAT', [1, 2, 3]);
const bmhd = (masking, colour) => [0, 2, 0, 2, 0, 0, 0, 0, 8, masking, 0, 0, colour >> 8,
  colour & 255, 10, 11, 0, 2, 0, 2];
const iffChunk = (id, data) => [...ascii(id), ...long(data.length), ...data,
  ...(data.length & 1 ? [0] : [])];
const lbm = (form, chunks) => {
  const body = [...ascii(form), ...chunks.flat()];
  return Uint8Array.from([...ascii('FORM'), ...long(body.length), ...body]);
};

test('the transparent index of a picture file', () => {
  const cases = [
    ['indexed PNG, entry 1 of alpha 0', png(3, [PLTE, pngChunk('tRNS', [255, 0, 0]), IDAT]), 1],
    ['indexed PNG, alphas but none 0', png(3, [PLTE, pngChunk('tRNS', [255, 128]), IDAT]), null],
    ['indexed PNG without tRNS', png(3, [PLTE, IDAT]), null],
    ['a tRNS after the image data', png(3, [PLTE, IDAT, pngChunk('tRNS', [0])]), null],
    ['a grey PNG\'s tRNS is a grey level', png(0, [pngChunk('tRNS', [0, 0]), IDAT]), null],
    ['a PNG cut inside its tRNS', png(3, [PLTE, pngChunk('tRNS', [255, 0])]).slice(0, 60), null],
    ['ILBM with a transparent colour', lbm('ILBM', [iffChunk('BMHD', bmhd(2, 5))]), 5],
    ['PBM with a transparent colour after another chunk',
      lbm('PBM ', [iffChunk('ANNO', [65]), iffChunk('BMHD', bmhd(2, 200))]), 200],
    ['ILBM whose masking is a mask plane', lbm('ILBM', [iffChunk('BMHD', bmhd(1, 5))]), null],
    ['ILBM whose masking is none', lbm('ILBM', [iffChunk('BMHD', bmhd(0, 5))]), null],
    ['ILBM whose colour is past the palette', lbm('ILBM', [iffChunk('BMHD', bmhd(2, 256))]),
      null],
    ['ILBM cut inside its BMHD', lbm('ILBM', [iffChunk('BMHD', bmhd(2, 5))]).slice(0, 28), null],
    ['a palette', Uint8Array.from(new Array(768).fill(7)), null],
    ['nothing', new Uint8Array(0), null],
  ];
  for (const [what, bytes, index] of cases) assert.equal(transparentIndex(bytes), index, what);
});

test('the ways the tables made offer, and the copy each draws', () => {
  const colormap = Uint8Array.from([...PLUS_ONE, ...DOUBLE]);
  const engineShades = [...IDENTITY.subarray(0, 256)].map(() => 3);
  const palette = Uint8Array.from([...new Array(768).fill(0), 1, 0, ...engineShades,
    ...new Array(65536).fill(0)]);
  const lookup = Uint8Array.from([2, 9, ...TO_SEVEN, 4, ...PLUS_ONE, ...new Array(3840).fill(0)]);
  // A PCX's pixels: level n adds n; the blend's row of a foreground entry
  // holds background x 16 + foreground at the background's column.
  const pcx = Uint8Array.from([...Array(64).keys()].flatMap((n) => [...table((i) => i + n)]));
  const pcxBlend = Uint8Array.from({ length: 65536 }, (_, i) => ((i & 255) * 16 + (i >> 8)) & 255);
  const pcxFile = Uint8Array.from([...pcx, ...pcxBlend]);
  const made = { colormap, altmap: Uint8Array.from(DOUBLE), remaps: Uint8Array.from(PLUS_ONE),
    tranmap: { bytes: Uint8Array.from([...BLEND, ...BLEND]), opacities: [25, 50] } };
  const pixels = Uint8Array.from([0, 3]);
  const picture = { width: 2, height: 1, pixels };
  const background = { width: 1, height: 1, pixels: Uint8Array.from([1]) };
  // [made, [label, levels, copy at the last level]...]
  const cases = [
    [{}, [['the picture as it is', 1, [0, 3]]]],
    [{ altmap: Uint8Array.from([...DOUBLE, ...TO_SEVEN]), tints: ['red'] },
      [['the picture as it is', 1, [0, 3]], ['altmap.lmp: tint 0 (red)', 1, [0, 6]],
        ['altmap.lmp: tint 1', 1, [7, 7]]]],
    [made, [['colormap.lmp: the light levels', 2, [0, 6]],
      ['altmap.lmp: tint 0', 1, [0, 6]],
      ['remap.lmp: translation 0, then the light level', 2, [2, 8]],
      ['tranmap.lmp: the light level, then 25 % over the background', 2, [16, 22]],
      ['tranmap.lmp: the light level, then 50 % over the background', 2, [16, 22]]]],
    [{ colormap, engine: { kind: 'palette', name: 'PALETTE.DAT', bytes: palette } },
      [['colormap.lmp: the light levels', 2, [0, 6]], ['PALETTE.DAT: its shades', 1, [3, 3]]]],
    [{ engine: { kind: 'colormap', name: 'colormap-64.lmp',
      bytes: Uint8Array.from([...colormap, 255]) } },
      [['the picture as it is', 1, [0, 3]], ['colormap-64.lmp: its light levels', 2, [0, 6]]]],
    [{ colormap, engine: { kind: 'lookup', name: 'LOOKUP.DAT', bytes: lookup } },
      [['colormap.lmp: the light levels', 2, [0, 6]],
        ['LOOKUP.DAT: remap 9, then the light level', 2, [14, 14]],
        ['LOOKUP.DAT: remap 4, then the light level', 2, [2, 8]]]],
    [{ engine: { kind: 'pcx', name: 'colormap.pcx', bytes: pcxFile } },
      [['the picture as it is', 1, [0, 3]], ['colormap.pcx: its light levels', 64, [63, 66]],
        ['colormap.pcx: its light level, then its blend over the background', 64, [79, 82]]]],
    [{ engine: { kind: 'pcx', name: 'short.pcx', bytes: pcxFile.subarray(0, 300 * 256) } },
      [['the picture as it is', 1, [0, 3]], ['short.pcx: its light levels', 64, [63, 66]]]],
  ];
  for (const [given, offered] of cases) {
    const choices = previewChoices(given);
    assert.deepEqual(choices.map((choice) => [choice.label, choice.levels.length,
      [...previewPixels(picture, choice, choice.levels.length - 1, background, null)]]), offered,
    JSON.stringify(Object.keys(given)));
  }
  // The second blend of the file, the first level: the level before the blend.
  const half = previewChoices(made)[4];
  assert.equal(half.label, 'tranmap.lmp: the light level, then 50 % over the background');
  assert.deepEqual([...previewPixels(picture, half, 0, background, 0)], [1, 20]);
  // A file of blend tables cut short offers only its whole ones.
  const cut = { tranmap: { bytes: BLEND.subarray(0, 65535), opacities: [66] } };
  assert.deepEqual(previewChoices(cut).map((choice) => choice.label), ['the picture as it is']);
  assert.equal(tablesOf(new Uint8Array(511)).length, 1);
});

test('the names of the tints, in altmap.lmp\'s order', () => {
  const cases = [
    [[], '', []],
    [['-X', '-R'], '', ['red', 'inverted gray']],
    [['-Y', '-B', '-G'], '300', ['green', 'blue', 'gray', 'custom']],
    [[], '0', ['custom']],
  ];
  for (const [tint, CR, names] of cases) assert.deepEqual(tintNames({ tint, CR }), names);
});

test('indexed pixels painted in their palette colours, opaque', () => {
  const palette = Uint8Array.from({ length: 768 }, (_, i) => (i * 7) & 255);
  const rgba = new Uint8ClampedArray(12);
  paint(Uint8Array.from([0, 255, 1]), palette, rgba);
  assert.deepEqual([...rgba], [0, 7, 14, 255, ...palette.subarray(765, 768), 255, 21, 28, 35, 255]);
});

test('the slider starts at the level that keeps the most entries as they are', () => {
  const cases = [
    [[IDENTITY], 0],
    [[TO_SEVEN, DOUBLE, IDENTITY, PLUS_ONE], 2],  // a ramp toward white opens on full brightness
    [[TO_SEVEN, IDENTITY, IDENTITY], 1],           // the first of equals
    [[PLUS_ONE, TO_SEVEN], 1],                     // entry 7 kept by the one, none by the other
  ];
  for (const [levels, level] of cases) assert.equal(plainestLevel(levels), level);
});
