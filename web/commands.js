// The page's controls turned into the kit's command lines, and what each
// box must hold: pure functions of the controls' values, no DOM. A form's
// values are an object by control name: a box's text, trimmed ("?" for a
// number box holding what is no number), a checkbox's state, and for the
// tint boxes the values of those ticked. A command is {tool, args, inputs,
// outputs}: the names of the files the run is given, in the order their
// contents are passed, and of those the page takes from it.

// Names the page gives the files it makes; a source of one of these names
// is renamed for its runs, so it never stands in for an output.
export const MADE = ['colormap.lmp', 'altmap.lmp', 'tranmap.lmp', 'remap.lmp',
  'colormap.png', 'altmap.png', 'tranmap.png', 'remap.png', 'palette.pal',
  'PALETTE.DAT', 'LOOKUP.DAT', 'colormap-64.lmp', 'colormap.pcx',
  'PALETTE.DAT.png', 'colormap-64.png', 'colormap.pcx.png'];
// The file packel makes of each kind; the colormap of 64 levels is named
// apart from lumbrel's.
const PACKEL_FILES = { palette: 'PALETTE.DAT', lookup: 'LOOKUP.DAT',
  colormap: 'colormap-64.lmp', pcx: 'colormap.pcx' };
// The lookup file's palettes, by packel's flags, in the file's order.
const LOOKUP_PALETTES = { PW: 'water', PS: 'slime', PT: 'title', PL: 'logo',
  PE: 'ending' };
// The font the kit carries inside it for the editor.
export const FONT = '/kit/font.fnt';
// The batch tools run headless; lumbrel's key wait gets its key.
export const HEADLESS = { script: 'down space\nwait 1\nup space\n' };
// The most levels the editor's screen shows, and the size of one blend table.
export const EDITOR_LEVELS = 128;
export const BLEND_TABLE = 65536;
// The most blend tables mixel makes in one file: one for every opacity.
export const MOST_TABLES = 101;

// ---- names -----------------------------------------------------------------

// A file's name as a tool's argument: a name, never a path or a flag, and
// never a lookup file's palette (after a colon).
export const safeName = (name) => {
  const safe = (name || 'input').replace(/[/\\:]/g, '_');
  return safe.startsWith('-') ? `_${safe}` : safe;
};

export const sourceName = (name) => {
  const safe = safeName(name);
  return MADE.includes(safe) ? `source-${safe}` : safe;
};

// A file given to a run beside others, named apart from the names taken.
const apartName = (name, taken, prefix) => {
  let safe = sourceName(name);
  while (taken.includes(safe)) safe = `${prefix}-${safe}`;
  return safe;
};

// A lookup file's palette as the tools take it, the file's name and the
// palette's after a colon; a source of another kind is its name alone.
export const sourceArgument = (name, word) => (word ? `${name}:${word}` : name);
// The file a source argument reads: before the colon of a lookup file's
// palette (a name kept by an older page may hold a colon of its own).
export const fileOf = (argument) => {
  const colon = argument.lastIndexOf(':');
  const word = argument.slice(colon + 1);
  return colon >= 0 && Object.values(LOOKUP_PALETTES).includes(word) ?
    argument.slice(0, colon) : argument;
};

// rampel's second palette (-P) as an argument: named apart from the source.
export const secondName = (name, source) => apartName(name, [fileOf(source)], 'second');

// The files of blend tables, one per opacity, as lumpic is given them: one
// table of several is its own file, named by its opacity.
export const blendTableNames = (opacities) =>
  opacities.map((p) => (opacities.length > 1 ? `tranmap-${p}.lmp` : 'tranmap.lmp'));

// ---- what the boxes hold ---------------------------------------------------

export const items = (text) => (text || '').split(/[\s,]+/).filter((item) => item !== '');

const whole = (text, low, high) =>
  /^\d+$/.test(text) && Number(text) >= low && Number(text) <= high;
const signed = (text) => /^[+-]?\d+$/.test(text) && Math.abs(Number(text)) < 2 ** 31;

// The lines of rampel's box that hold a table, {line, text}: each trimmed,
// numbered from 1 as the box shows them, blank ones skipped.
const translationLines = (text) => (text || '').split('\n')
  .map((line, i) => ({ line: i + 1, text: line.trim() })).filter(({ text: t }) => t !== '');

// A translation's ranges, apart by the commas outside the colours' brackets.
const rangesOf = (text) => {
  const ranges = [''];
  let depth = 0;
  for (const c of text) {
    if (c === '[') depth++;
    if (c === ']') depth--;
    if (c === ',' && depth === 0) ranges.push('');
    else ranges[ranges.length - 1] += c;
  }
  return ranges;
};

// Whether each range of a translation at least begins as every form does,
// "a:b=" and something; the rest is rampel's to judge.
const looksLikeRanges = (text) =>
  rangesOf(text).every((range) => /^\s*\d+\s*:\s*\d+\s*=\s*\S/.test(range));

// The lines rampel's -S printed, one a table, out of its standard output:
// every line but the one that says the file was written.
export const rangeLines = (stdout) => {
  const lines = (stdout || '').split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  return lines.filter((line) => !line.startsWith('Translations written to '));
};

// The runs of a list ("224-255, 0") as [first, last] pairs, or null when an
// item is not a number up to `most` or a range of two, low end first.
export const entryRuns = (text, most) => {
  const runs = [];
  for (const item of items(text)) {
    const match = /^(\d+)(?:-(\d+))?$/.exec(item);
    if (!match) return null;
    const first = Number(match[1]);
    const last = Number(match[2] === undefined ? match[1] : match[2]);
    if (last > most || first > last) return null;
    runs.push([first, last]);
  }
  return runs;
};

// The opacities of mixel's tables in the order it writes them; none given
// is its default, 66 %.
export const opacities = (runs) => {
  const all = [];
  for (const [first, last] of runs.length ? runs : [[66, 66]]) {
    for (let p = first; p <= last; p++) all.push(p);
  }
  return all;
};

export const blendOpacities = (mixel) => opacities(entryRuns(mixel.O, 100));

// ---- the checks ------------------------------------------------------------

// What each box must hold, in the words said beside it; each check adds
// [box name, words] to the problems for what the tool would refuse.
// An empty box stands for the tool's default, [lowest, highest].
const entryRange = (controls, problems, [lowest, highest] = [0, 255]) => {
  const low = controls.L === '' ? String(lowest) : controls.L;
  const high = controls.H === '' ? String(highest) : controls.H;
  if (!whole(low, 0, 255)) {
    problems.push(['L', 'Lowest entry: a number from 0 to 255']);
  }
  if (!whole(high, 0, 255)) {
    problems.push(['H', 'Highest entry: a number from 0 to 255']);
  }
  if (whole(low, 0, 255) && whole(high, 0, 255) && Number(low) > Number(high)) {
    problems.push(controls.L !== '' ? ['L', 'Lowest entry: not above the highest']
      : ['H', 'Highest entry: not below the lowest']);
  }
};

const terms = (controls, names, good, words, problems) => {
  const given = names.filter((name) => controls[name] !== '');
  if (given.length && (given.length < 3 || !names.every((name) => good(controls[name])))) {
    problems.push([names[0], words]);
  }
};

const entryList = (controls, name, words, problems) => {
  if (!entryRuns(controls[name], 255)) {
    problems.push([name,
      `${words}: numbers from 0 to 255 or ranges such as 224-255, low end first`]);
  }
};

// The fade colour and the kept and excluded entries, which lumbrel and
// tintor read alike.
export const matchProblems = (controls, problems = []) => {
  terms(controls, ['FR', 'FG', 'FB'], (t) => whole(t, 0, 255),
    'Fade colour: all three terms, each from 0 to 255, or none', problems);
  entryList(controls, 'K', 'Keep entries', problems);
  entryList(controls, 'E', 'Never choose', problems);
  return problems;
};

export const lumbrelProblems = (lumbrel) => {
  const problems = [];
  if (!whole(lumbrel.levels, 1, 64)) {
    problems.push(['levels', 'Levels: a number from 1 to 64']);
  }
  entryRange(lumbrel, problems);
  terms(lumbrel, ['CR', 'CG', 'CB'], signed,
    'Custom tint: all three terms, each a whole number, or none', problems);
  return matchProblems(lumbrel, problems);
};

export const mixelProblems = (mixel) => {
  const problems = [];
  if (!mixel.on) return problems;
  const runs = entryRuns(mixel.O, 100);
  if (!runs) {
    problems.push(['O', 'Opacities: numbers from 0 to 100 or ranges such as 25-75, low end first']);
  } else if (opacities(runs).length > MOST_TABLES) {
    problems.push(['O', `Opacities: at most ${MOST_TABLES} tables, one for every opacity`]);
  }
  entryRange(mixel, problems);
  entryList(mixel, 'E', 'Never choose', problems);
  entryList(mixel, 'K', 'Keep out', problems);
  return problems;
};

// rampel's entries to choose from when -L and -H are empty: those the
// engines that read translations choose among, and every entry for -P.
export const rampelRange = (rampel) => (rampel.P ? [0, 255] : [1, 254]);

// With -P the translations are not rampel's to make, and the box is not
// checked; without, it holds at least one.
export const rampelProblems = (rampel) => {
  const problems = [];
  if (!rampel.on) return problems;
  if (rampel.P && rampel.second === '') {
    problems.push(['P', 'Second palette: drop or choose one']);
  }
  const lines = translationLines(rampel.T);
  const bad = lines.find(({ text }) => !looksLikeRanges(text));
  if (!rampel.P && !lines.length) {
    problems.push(['T', 'Translations: at least one table, one a line, such as 112:127=96:111']);
  } else if (!rampel.P && bad) {
    problems.push(['T', `Translations: line ${bad.line} is not ranges such as ` +
      '112:127=96:111 apart by commas']);
  }
  entryRange(rampel, problems, rampelRange(rampel));
  entryList(rampel, 'E', 'Never choose', problems);
  entryList(rampel, 'K', 'Keep out', problems);
  return problems;
};

// One of -X's tables, "n=r", "n=+p" or "n=-p": its index, or null when it is
// none of them.
const extraIndex = (text) => {
  const match = /^(\d+)=([+-]?)(\d+)$/.exec(text);
  if (!match || Number(match[1]) > 255) return null;
  return Number(match[3]) <= (match[2] ? 100 : 256) ? Number(match[1]) : null;
};

// -N's palette numbers, as the box holds them apart by commas or spaces:
// whether each is a number or range below the reserved 252, none twice.
const paletteNumbersFit = (text) => {
  const runs = entryRuns(text, 251);
  if (!runs) return false;
  const given = new Set();
  for (const [first, last] of runs) {
    for (let n = first; n <= last; n++) {
      if (given.has(n)) return false;
      given.add(n);
    }
  }
  return true;
};

// The kinds of packel's files whose entries are matched to colours.
const MATCHING_KINDS = ['palette', 'colormap', 'pcx'];

// packel's boxes of the kind chosen; the others are not its flags.
export const packelProblems = (packel) => {
  const problems = [];
  if (!packel.on) return problems;
  const number = (name, low, high, words) => {
    if (packel[name] !== '' && !whole(packel[name], low, high)) {
      problems.push([name, `${words}: a number from ${low} to ${high}`]);
    }
  };
  if (packel.kind === 'palette') {
    number('S', 1, 256, 'Shades');
    number('R', 0, 256, 'Translucency');
    const indices = items(packel.X).map(extraIndex);
    if (indices.includes(null)) {
      problems.push(['X', 'More tables: n=ratio, n=+percent or n=-percent such as 1=85, ' +
        'n from 0 to 255, the ratio 0 to 256, the percent 0 to 100']);
    } else if (new Set(indices).size < indices.length) {
      problems.push(['X', 'More tables: each index once']);
    } else if (indices.length > 255) {
      problems.push(['X', 'More tables: at most 255']);
    }
    number('A', 1, 7, 'Alpha tables');
    if (whole(packel.A, 1, 7) && !indices.length) {
      problems.push(['A', 'Alpha tables: with at least one more table']);
    }
  } else if (packel.kind === 'lookup') {
    if (packel.remaps === 'file' && packel.remapsName === '') {
      problems.push(['remaps', 'Remaps: choose a file of tables']);
    }
    if (!paletteNumbersFit(packel.N)) {
      problems.push(['N', 'Palette numbers: numbers from 0 to 251 or ranges such as 1-5, ' +
        'low end first, each once']);
    } else if (packel.N !== '' && packel.remaps === '') {
      problems.push(['N', 'Palette numbers: only for remaps']);
    }
  } else if (packel.kind === 'colormap') {
    number('B', 0, 255, 'Fullbrights');
  } else {
    number('O', 0, 100, 'Opacity');
  }
  if (MATCHING_KINDS.includes(packel.kind)) {
    entryRange(packel, problems);
    matchProblems(packel, problems);
  }
  return problems;
};

// ---- what the editor opens --------------------------------------------------

// The parts of a Build palette file, as offsets and lengths.
const SIX_BIT_PALETTE = 768;
const SHADES_AT = 770;
const OLD_PALETTE_FILE = 41600;
const MOST_SHADES = 256;
const MORE_BLEND_TAB = 'MoreBlendTab';

// Whether the bytes after a palette file's table are a whole extension: its
// name, the count of its tables, each an index byte and a table, and
// perhaps a last byte of 1 to 7.
const isExtension = (rest) => {
  const name = MORE_BLEND_TAB.length;
  if (rest.length < name + 1 ||
      String.fromCharCode(...rest.subarray(0, name)) !== MORE_BLEND_TAB) return false;
  const end = name + 1 + rest[name] * (1 + BLEND_TABLE);
  return rest.length === end || (rest.length === end + 1 && rest[end] >= 1 && rest[end] <= 7);
};

// The shade count of a Build palette file, 0 when the bytes are none: a
// palette of 6-bit terms, then either exactly 41,600 bytes in all (32
// shades) or a count of 1 to 256, every part whole and nothing after them
// but a whole extension.
export const paletteFileShades = (bytes) => {
  if (bytes.length < SHADES_AT || bytes.subarray(0, SIX_BIT_PALETTE).some((t) => t > 63)) {
    return 0;
  }
  if (bytes.length === OLD_PALETTE_FILE) return 32;
  const shades = bytes[SIX_BIT_PALETTE] | bytes[SIX_BIT_PALETTE + 1] << 8;
  if (shades < 1 || shades > MOST_SHADES) return 0;
  const end = SHADES_AT + shades * 256 + BLEND_TABLE;
  return bytes.length === end || isExtension(bytes.subarray(end)) ? shades : 0;
};

// Whether the bytes are a lookup file: its count of remaps, each a number
// byte and 256 bytes, then five palettes of 6-bit terms, nothing more.
export const isLookupFile = (bytes) => {
  if (!bytes.length) return false;
  const at = 1 + bytes[0] * 257;
  return bytes.length === at + Object.keys(LOOKUP_PALETTES).length * SIX_BIT_PALETTE &&
    !bytes.subarray(at).some((t) => t > 63);
};

// The levels the editor opens a file as: its whole levels when it holds at
// most as many as the screen shows, else a Build palette file's shade rows
// when they are no more; 0 when it opens none.
export const editorLevels = (bytes) => {
  const levels = Math.floor(bytes.length / 256);
  if (levels <= EDITOR_LEVELS) return levels;
  const shades = paletteFileShades(bytes);
  return shades <= EDITOR_LEVELS ? shades : 0;
};

// The editor's boxes; with "as made" its ramps and match are lumbrel's.
// Given the table it is to open, {name, levels}, a -N beyond the table's
// levels is said as well, once the boxes are otherwise right.
export const editorProblems = (editor, table = null) => {
  const problems = [];
  const ramps = editor.N;
  if (ramps !== '' && !whole(ramps, 1, EDITOR_LEVELS)) {
    problems.push(['N', `Ramps over the first levels: a number from 1 to ${EDITOR_LEVELS}`]);
  }
  if (!editor.made) matchProblems(editor, problems);
  if (table && !problems.length && ramps !== '' && table.levels >= 1 &&
      Number(ramps) > table.levels) {
    problems.push(['N', 'Ramps over the first levels: ' +
      `a number from 1 to ${table.levels}, the levels of ${table.name}`]);
  }
  return problems;
};

// ---- the command lines -----------------------------------------------------

// Flags of the given letters whose boxes are filled: -L5, -CR300.
const numbers = (controls, letters) =>
  letters.filter((l) => controls[l] !== '').map((l) => `-${l}${controls[l]}`);

const rampArgs = (controls) => (controls.ramps ? [controls.ramps] : []);

const matchArgs = (controls) => [
  ...numbers(controls, ['FR', 'FG', 'FB']),
  ...(controls.Q ? ['-Q'] : []),
  ...items(controls.K).map((item) => `-K${item}`),
  ...items(controls.E).map((item) => `-E${item}`),
];

// chromo writes the source's palette as a file of its own.
export const chromoCommand = (source) =>
  ({ tool: 'chromo', args: [source, 'palette.pal'], inputs: [fileOf(source)],
    outputs: ['palette.pal'] });

export const lumbrelCommand = (lumbrel, source) => ({
  tool: 'lumbrel',
  args: [...rampArgs(lumbrel), ...numbers(lumbrel, ['L', 'H']), ...lumbrel.tint,
    ...numbers(lumbrel, ['CR', 'CG', 'CB']), ...matchArgs(lumbrel), lumbrel.levels, source],
  inputs: [fileOf(source)],
  outputs: ['colormap.lmp', 'altmap.lmp'],
});

export const mixelCommand = (mixel, source) => ({
  tool: 'mixel',
  args: [...items(mixel.O).map((item) => `-O${item}`), ...(mixel.mode ? [mixel.mode] : []),
    ...(mixel.Q ? ['-Q'] : []), ...numbers(mixel, ['L', 'H']),
    ...items(mixel.E).map((item) => `-E${item}`), ...items(mixel.K).map((item) => `-K${item}`),
    source, 'tranmap.lmp'],
  inputs: [fileOf(source)],
  outputs: ['tranmap.lmp'],
});

// rampel on the source: one table for each line of the box, or with -P the
// one that moves art from the source to the second palette.
export const rampelCommand = (rampel, source) => {
  const second = rampel.P ? secondName(rampel.second, source) : null;
  return {
    tool: 'rampel',
    args: [...(second ? [`-P${second}`] : []), ...(rampel.Q ? ['-Q'] : []),
      ...numbers(rampel, ['L', 'H']), ...items(rampel.E).map((item) => `-E${item}`),
      ...items(rampel.K).map((item) => `-K${item}`), ...(rampel.S ? ['-S'] : []), source,
      ...(second ? [] : translationLines(rampel.T).map(({ text }) => text))],
    inputs: second ? [fileOf(source), second] : [fileOf(source)],
    outputs: ['remap.lmp'],
  };
};

// packel's file of the kind chosen, from the source: {..., given}, given
// naming what each input is, "source", "remaps" (rampel's remap.lmp or a
// file chosen) or a lookup palette's flag (PW to PE), each file named
// apart from the others and from the output.
export const packelCommand = (packel, source) => {
  const output = PACKEL_FILES[packel.kind];
  const inputs = [fileOf(source)];
  const given = ['source'];
  const take = (key, name, prefix) => {
    const apart = apartName(name, [...inputs, output], prefix);
    inputs.push(apart);
    given.push(key);
    return apart;
  };
  const flags = [];
  const after = [];
  if (packel.kind === 'palette') {
    flags.push(...numbers(packel, ['S', 'R']), ...items(packel.X).map((item) => `-X${item}`),
      ...numbers(packel, ['A']));
  } else if (packel.kind === 'lookup') {
    // rampel's own output is never the source, which is named apart from it.
    if (packel.remaps === 'rampel') {
      inputs.push('remap.lmp');
      given.push('remaps');
      after.push('remap.lmp');
    }
    if (packel.remaps === 'file') after.push(take('remaps', packel.remapsName, 'remaps'));
    if (packel.N !== '') flags.push(`-N${items(packel.N).join(',')}`);
    for (const [key, word] of Object.entries(LOOKUP_PALETTES)) {
      if (packel[key] !== '') flags.push(`-${key}${take(key, packel[key], word)}`);
    }
  } else {
    flags.push(...numbers(packel, [packel.kind === 'colormap' ? 'B' : 'O']));
  }
  if (MATCHING_KINDS.includes(packel.kind)) {
    flags.push(...numbers(packel, ['L', 'H']), ...matchArgs(packel));
  }
  return { tool: 'packel', args: [`-W${output}`, ...flags, packel.kind, source, ...after],
    inputs, given, outputs: [output] };
};

// The line a tool says it wrote its file in, out of what it printed.
export const writtenLine = (text) =>
  (text || '').split('\n').filter((line) => / written to /.test(line)).pop() || '';

// lumpic's picture of a table file, in the source's colours: a table
// file's .lmp becomes .png, another name gets .png after it.
export const lumpicCommand = (source, table) => {
  const png = /\.lmp$/.test(table) ? table.replace(/\.lmp$/, '.png') : `${table}.png`;
  return { tool: 'lumpic', args: [source, table, png], inputs: [fileOf(source), table],
    outputs: [png] };
};

// tintor on a table {name, paletteName} with its palette, the table named
// apart from the palette; "as made" takes the ramps and the match from
// lumbrel's boxes, so G and H recompute a map the way it was generated. Its
// outputs: the table as saved, its backup (all a save of the bytes it was
// given leaves) and the edits left unsaved.
export const tintorCommand = (editor, lumbrel, table) => {
  const name = table.name === fileOf(table.paletteName) ? `table-${table.name}` : table.name;
  const from = editor.made ? lumbrel : editor;
  return {
    tool: 'tintor',
    args: [...rampArgs(from), ...(editor.H ? ['-H'] : []),
      ...(editor.N !== '' ? [`-N${editor.N}`] : []), ...matchArgs(from),
      table.paletteName, name, FONT],
    inputs: [fileOf(table.paletteName), name],
    outputs: [name, `${name}.bak`, `${name}.save`],
  };
};
