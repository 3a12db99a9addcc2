// The page's controls turned into command lines, without a browser: every
// control of lumbrel's, mixel's, rampel's, packel's and the editor's forms
// and the command line it gives, the names of the files the runs are given
// and take, the checks that keep a command line the tool would refuse from
// running, and the files the editor opens.
//   node --test tests/web/commands.test.mjs

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  blendOpacities, blendTableNames, chromoCommand, editorLevels, editorProblems, isLookupFile,
  lumbrelCommand, lumbrelProblems, lumpicCommand, mixelCommand, mixelProblems, packelCommand,
  packelProblems, paletteFileShades, rampelCommand, rampelProblems, rangeLines, safeName,
  secondName, sourceArgument, sourceName, tintorCommand, writtenLine,
} from '../../web/commands.js';

// The forms' controls as the page first shows them (web/index.html).
const LUMBREL = { levels: '32', ramps: '', L: '', H: '', tint: [], CR: '', CG: '', CB: '',
  FR: '', FG: '', FB: '', Q: false, K: '', E: '' };
const MIXEL = { on: true, O: '', mode: '', Q: false, L: '', H: '', E: '', K: '' };
const RAMPEL = { on: true, S: false, T: '', P: false, second: '', Q: false, L: '', H: '',
  E: '', K: '' };
const PACKEL = { on: true, kind: 'palette', S: '', R: '', X: '', A: '', remaps: '',
  remapsName: '', N: '', PW: '', PS: '', PT: '', PL: '', PE: '', B: '', O: '', FR: '', FG: '',
  FB: '', Q: false, L: '', H: '', E: '', K: '' };
const EDITOR = { ramps: '', H: false, N: '', made: false, FR: '', FG: '', FB: '', Q: false,
  K: '', E: '' };

const LUMBREL_CASES = [
  [{}, ['32', 'sample.pal']],
  [{ levels: '1' }, ['1', 'sample.pal']],
  [{ ramps: '-S' }, ['-S', '32', 'sample.pal']],
  [{ ramps: '-I' }, ['-I', '32', 'sample.pal']],
  [{ L: '5' }, ['-L5', '32', 'sample.pal']],
  [{ H: '200' }, ['-H200', '32', 'sample.pal']],
  [{ tint: ['-R'] }, ['-R', '32', 'sample.pal']],
  [{ tint: ['-R', '-G', '-B', '-Y', '-X'] }, ['-R', '-G', '-B', '-Y', '-X', '32', 'sample.pal']],
  [{ CR: '300', CG: '-20', CB: '+5' }, ['-CR300', '-CG-20', '-CB+5', '32', 'sample.pal']],
  [{ FR: '10', FG: '0', FB: '255' }, ['-FR10', '-FG0', '-FB255', '32', 'sample.pal']],
  [{ Q: true }, ['-Q', '32', 'sample.pal']],
  [{ K: '224-255, 0' }, ['-K224-255', '-K0', '32', 'sample.pal']],
  [{ E: '0 7,9' }, ['-E0', '-E7', '-E9', '32', 'sample.pal']],
  [{ levels: '64', ramps: '-S', L: '1', H: '254', tint: ['-G', '-X'], CR: '1', CG: '2', CB: '3',
    FR: '4', FG: '5', FB: '6', Q: true, K: '240-255', E: '0' },
  ['-S', '-L1', '-H254', '-G', '-X', '-CR1', '-CG2', '-CB3', '-FR4', '-FG5', '-FB6', '-Q',
    '-K240-255', '-E0', '64', 'sample.pal']],
];

test('lumbrel: each control and its command line', () => {
  for (const [changed, args] of LUMBREL_CASES) {
    assert.deepEqual(lumbrelCommand({ ...LUMBREL, ...changed }, 'sample.pal'),
      { tool: 'lumbrel', args, inputs: ['sample.pal'], outputs: ['colormap.lmp', 'altmap.lmp'] },
      JSON.stringify(changed));
  }
});

const MIXEL_CASES = [
  [{}, []],
  [{ O: '50' }, ['-O50']],
  [{ O: '25-75, 90 0' }, ['-O25-75', '-O90', '-O0']],
  [{ mode: '-A' }, ['-A']],
  [{ mode: '-U' }, ['-U']],
  [{ Q: true }, ['-Q']],
  [{ L: '3' }, ['-L3']],
  [{ H: '250' }, ['-H250']],
  [{ E: '255' }, ['-E255']],
  [{ K: '224-255 7' }, ['-K224-255', '-K7']],
  [{ O: '10-20', mode: '-U', Q: true, L: '1', H: '200', E: '0, 3', K: '240-255' },
    ['-O10-20', '-U', '-Q', '-L1', '-H200', '-E0', '-E3', '-K240-255']],
];

test('mixel: each control and its command line', () => {
  for (const [changed, flags] of MIXEL_CASES) {
    assert.deepEqual(mixelCommand({ ...MIXEL, ...changed }, 'sample.pal'),
      { tool: 'mixel', args: [...flags, 'sample.pal', 'tranmap.lmp'], inputs: ['sample.pal'],
        outputs: ['tranmap.lmp'] },
      JSON.stringify(changed));
  }
});

// The translations, one argument a line, after the source; with -P the one
// table to the second palette, the box left out.
const TWO = '112:127=96:111\n 0:15=[255,0,0]:[64,0,0],16:31=%[1,0,0]:[2,0.5,0] \n';
const RAMPEL_CASES = [
  [{ T: '112:127=96:111' }, ['sample.pal', '112:127=96:111']],
  [{ T: TWO },
    ['sample.pal', '112:127=96:111', '0:15=[255,0,0]:[64,0,0],16:31=%[1,0,0]:[2,0.5,0]']],
  [{ T: '\n32:47=#[255,128,0]\n\n  \n48:63=@50[0,0,255]\n' },
    ['sample.pal', '32:47=#[255,128,0]', '48:63=@50[0,0,255]']],
  [{ T: '1:2=3:4', S: true }, ['-S', 'sample.pal', '1:2=3:4']],
  [{ T: '1:2=3:4', Q: true }, ['-Q', 'sample.pal', '1:2=3:4']],
  [{ T: '1:2=3:4', L: '0' }, ['-L0', 'sample.pal', '1:2=3:4']],
  [{ T: '1:2=3:4', H: '255' }, ['-H255', 'sample.pal', '1:2=3:4']],
  [{ T: '1:2=3:4', E: '7, 9-12' }, ['-E7', '-E9-12', 'sample.pal', '1:2=3:4']],
  [{ T: '1:2=3:4', K: '224-255 0' }, ['-K224-255', '-K0', 'sample.pal', '1:2=3:4']],
  [{ T: '1:2=3:4', second: 'new.pal' }, ['sample.pal', '1:2=3:4']],
  [{ T: TWO, P: true, second: 'new.pal' }, ['-Pnew.pal', 'sample.pal'], 'new.pal'],
  [{ P: true, second: 'sample.pal' }, ['-Psecond-sample.pal', 'sample.pal'], 'second-sample.pal'],
  [{ P: true, second: 'remap.lmp' }, ['-Psource-remap.lmp', 'sample.pal'], 'source-remap.lmp'],
  [{ P: true, second: '-x/y.gpl' }, ['-P_-x_y.gpl', 'sample.pal'], '_-x_y.gpl'],
  [{ T: '1:2=3:4', P: true, second: 'new.pal', S: true, Q: true, L: '2', H: '200', E: '0',
    K: '240-255' },
  ['-Pnew.pal', '-Q', '-L2', '-H200', '-E0', '-K240-255', '-S', 'sample.pal'], 'new.pal'],
];

test('rampel: each control and its command line', () => {
  for (const [changed, args, second] of RAMPEL_CASES) {
    assert.deepEqual(rampelCommand({ ...RAMPEL, ...changed }, 'sample.pal'),
      { tool: 'rampel', args, inputs: second ? ['sample.pal', second] : ['sample.pal'],
        outputs: ['remap.lmp'] },
      JSON.stringify(changed));
  }
});

test('rampel: the second palette named apart from the source and the outputs', () => {
  for (const [name, source, second] of [
    ['new.pal', 'old.pal', 'new.pal'],
    ['old.pal', 'old.pal', 'second-old.pal'],
    ['remap.png', 'old.pal', 'source-remap.png'],
    ['remap.png', 'source-remap.png', 'second-source-remap.png'],
  ]) {
    assert.equal(secondName(name, source), second, name);
  }
});

test('rampel: the lines -S printed, out of its standard output', () => {
  for (const [stdout, lines] of [
    ['112:127=96:111\nTranslations written to remap.lmp (256 bytes: 1 table)\n',
      ['112:127=96:111']],
    ['Translations written to remap.lmp (768 bytes: 3 tables)\n1:1=2:2\n\n0:0=5:5\n',
      ['1:1=2:2', '', '0:0=5:5']],
    ['', []],
  ]) {
    assert.deepEqual(rangeLines(stdout), lines, stdout);
  }
});

// Each kind's flags before its word, the output always named, the boxes of
// the other kinds left out; the inputs named apart from one another and
// from the output, each with what it is.
const MATCHED = { FR: '1', FG: '2', FB: '3', Q: true, L: '4', H: '200', E: '255', K: '0-3' };
const MATCH_FLAGS = ['-L4', '-H200', '-FR1', '-FG2', '-FB3', '-Q', '-K0-3', '-E255'];
const OTHER_KINDS = { S: '8', R: '9', X: '1=2', A: '3', N: '1', PW: 'w.pal', B: '7', O: '5' };
const PACKEL_CASES = [
  [{}, ['-WPALETTE.DAT', 'palette', 'sample.pal']],
  [{ S: '64', R: '85', X: '1=85, 2=+50 3=-100', A: '2' },
    ['-WPALETTE.DAT', '-S64', '-R85', '-X1=85', '-X2=+50', '-X3=-100', '-A2', 'palette',
      'sample.pal']],
  [{ ...MATCHED }, ['-WPALETTE.DAT', ...MATCH_FLAGS, 'palette', 'sample.pal']],
  [{ kind: 'colormap', ...OTHER_KINDS, ...MATCHED },
    ['-Wcolormap-64.lmp', '-B7', ...MATCH_FLAGS, 'colormap', 'sample.pal']],
  [{ kind: 'pcx', ...OTHER_KINDS }, ['-Wcolormap.pcx', '-O5', 'pcx', 'sample.pal']],
  [{ kind: 'lookup', ...MATCHED, S: '8', B: '7', O: '5' },
    ['-WLOOKUP.DAT', 'lookup', 'sample.pal']],
  [{ kind: 'lookup', remaps: 'rampel', N: '1-3, 9' },
    ['-WLOOKUP.DAT', '-N1-3,9', 'lookup', 'sample.pal', 'remap.lmp'],
    ['sample.pal', 'remap.lmp'], ['source', 'remaps']],
  [{ kind: 'lookup', remaps: 'file', remapsName: 'mine.lmp' },
    ['-WLOOKUP.DAT', 'lookup', 'sample.pal', 'mine.lmp'], ['sample.pal', 'mine.lmp'],
    ['source', 'remaps']],
  [{ kind: 'lookup', PW: 'w.pal', PE: 'e.gpl' },
    ['-WLOOKUP.DAT', '-PWw.pal', '-PEe.gpl', 'lookup', 'sample.pal'],
    ['sample.pal', 'w.pal', 'e.gpl'], ['source', 'PW', 'PE']],
  // Of the same name as the source, another input or the output, and a
  // name that is a path or a flag.
  [{ kind: 'lookup', remaps: 'file', remapsName: 'sample.pal', PW: 'sample.pal',
    PS: 'sample.pal', PT: 'LOOKUP.DAT', PL: '-x/y.pal' },
  ['-WLOOKUP.DAT', '-PWwater-sample.pal', '-PSslime-sample.pal', '-PTsource-LOOKUP.DAT',
    '-PL_-x_y.pal', 'lookup', 'sample.pal', 'remaps-sample.pal'],
  ['sample.pal', 'remaps-sample.pal', 'water-sample.pal', 'slime-sample.pal',
    'source-LOOKUP.DAT', '_-x_y.pal'], ['source', 'remaps', 'PW', 'PS', 'PT', 'PL']],
];

test('packel: each kind\'s controls and its command line', () => {
  for (const [changed, args, inputs = ['sample.pal'], given = ['source']] of PACKEL_CASES) {
    const command = packelCommand({ ...PACKEL, ...changed }, 'sample.pal');
    assert.deepEqual(command, { tool: 'packel', args, inputs, given,
      outputs: [args[0].slice(2)] }, JSON.stringify(changed));
  }
});

test('packel: the boxes of the kind chosen it would refuse are marked, none while it is off', () => {
  for (const [changed, marked] of [
    [{}, []],
    [{ on: false, S: '0', X: 'x', FR: '1' }, []],
    [{ S: '1', R: '0', X: '0=256 255=+100 7=-0', A: '7' }, []],
    [{ S: '256', R: '256' }, []],
    [{ S: '0' }, ['S']],
    [{ S: '257' }, ['S']],
    [{ R: '257' }, ['R']],
    [{ X: '1=257' }, ['X']],
    [{ X: '1=+101' }, ['X']],
    [{ X: '256=1' }, ['X']],
    [{ X: '1=2=3' }, ['X']],
    [{ X: '1=85 1=+5' }, ['X']],
    [{ X: Array.from({ length: 256 }, (_, n) => `${n}=1`).join(' ') }, ['X']],
    [{ A: '8' }, ['A']],
    [{ A: '3' }, ['A']],
    [{ FR: '1' }, ['FR']],
    [{ L: '9', H: '8' }, ['L']],
    [{ E: '256', K: 'x' }, ['K', 'E']],
    [{ kind: 'lookup', S: '0', FR: '1', L: '300', B: '999' }, []],
    [{ kind: 'lookup', remaps: 'rampel', N: '1-5, 9 251' }, []],
    [{ kind: 'lookup', remaps: 'rampel', N: '252' }, ['N']],
    [{ kind: 'lookup', remaps: 'rampel', N: '1-3 3' }, ['N']],
    [{ kind: 'lookup', remaps: 'rampel', N: '5-1' }, ['N']],
    [{ kind: 'lookup', N: '1' }, ['N']],
    [{ kind: 'lookup', remaps: 'file' }, ['remaps']],
    [{ kind: 'lookup', remaps: 'file', remapsName: 'mine.lmp' }, []],
    [{ kind: 'colormap', B: '0' }, []],
    [{ kind: 'colormap', B: '256', H: '256' }, ['B', 'H']],
    [{ kind: 'pcx', O: '100', S: '0' }, []],
    [{ kind: 'pcx', O: '101', FB: '2' }, ['O', 'FR']],
  ]) {
    assert.deepEqual(names(packelProblems({ ...PACKEL, ...changed })), marked,
      JSON.stringify(changed).slice(0, 80));
  }
  assert.deepEqual(packelProblems({ ...PACKEL, A: '2' }),
    [['A', 'Alpha tables: with at least one more table']]);
});

test('packel: the line that says what was written', () => {
  for (const [text, line] of [
    ['Build palette written to PALETTE.DAT (74498 bytes: 32 shades, translucency 170)\n',
      'Build palette written to PALETTE.DAT (74498 bytes: 32 shades, translucency 170)'],
    ['\npackel: sample.gpl holds 16 colours\nColormap written to x (16385 bytes: 64 levels)\n',
      'Colormap written to x (16385 bytes: 64 levels)'],
    ['packel: nothing\n', ''],
    ['', ''],
  ]) {
    assert.equal(writtenLine(text), line, text);
  }
});

// A Build palette file of the given shades: 6-bit terms, its count low byte
// first, its rows and table, and what follows them.
const paletteFile = (shades, after = [], term = 63) => {
  const bytes = new Uint8Array(770 + shades * 256 + 65536 + after.length);
  bytes.fill(term, 0, 768);
  bytes[768] = shades & 255;
  bytes[769] = shades >> 8;
  bytes.set(after, bytes.length - after.length);
  return bytes;
};
const EXTENSION = [...'MoreBlendTab'].map((c) => c.charCodeAt(0));
const oneTable = (last) => [...EXTENSION, 1, 5, ...new Uint8Array(65536), ...last];

test('the editor: a Build palette file opened as its shades, other files as their levels', () => {
  const old = new Uint8Array(41600);
  for (const [name, bytes, shades, levels] of [
    ['32 shades', paletteFile(32), 32, 32],
    ['1 shade', paletteFile(1), 1, 1],
    ['128 shades', paletteFile(128), 128, 128],
    ['129 shades', paletteFile(129), 129, 0],
    ['256 shades', paletteFile(256), 256, 0],
    ['the older form', old, 32, 32],
    ['an extension', paletteFile(16, oneTable([])), 16, 16],
    ['an extension and its last byte', paletteFile(16, oneTable([7])), 16, 16],
    ['a last byte of 8', paletteFile(16, oneTable([8])), 0, 0],
    ['an extension of no tables', paletteFile(16, [...EXTENSION, 0]), 16, 16],
    ['a table short', paletteFile(16, [...EXTENSION, 2, ...oneTable([]).slice(13)]), 0, 0],
    ['a byte after it', paletteFile(32, [0]), 0, 0],
    ['a byte short', paletteFile(32).subarray(1), 0, 0],
    ['a count of 0', paletteFile(0), 0, 0],
    ['a count of 257', paletteFile(257), 0, 0],
    ['an 8-bit term', paletteFile(32, [], 64), 0, 0],
    ['a colormap', new Uint8Array(64 * 256 + 1), 0, 64],
    ['128 levels', new Uint8Array(128 * 256 + 255), 0, 128],
    ['129 levels', new Uint8Array(129 * 256), 0, 0],
    ['no whole level', new Uint8Array(255), 0, 0],
  ]) {
    assert.equal(paletteFileShades(bytes), shades, name);
    assert.equal(editorLevels(bytes), levels, name);
  }
});

// With "as made", the ramps and the match are lumbrel's boxes, the editor's
// own -H and -N kept.
const AS_MADE = { ...LUMBREL, ramps: '-S', FR: '1', FG: '2', FB: '3', Q: true, K: '250-255',
  E: '0', L: '9', tint: ['-R'], CR: '4', CG: '5', CB: '6', levels: '16' };
const EDITOR_CASES = [
  [{}, LUMBREL, []],
  [{ ramps: '-S' }, LUMBREL, ['-S']],
  [{ ramps: '-I' }, LUMBREL, ['-I']],
  [{ H: true }, LUMBREL, ['-H']],
  [{ N: '16' }, LUMBREL, ['-N16']],
  [{ FR: '9', FG: '8', FB: '7' }, LUMBREL, ['-FR9', '-FG8', '-FB7']],
  [{ Q: true }, LUMBREL, ['-Q']],
  [{ K: '224-255, 3' }, LUMBREL, ['-K224-255', '-K3']],
  [{ E: '0 1' }, LUMBREL, ['-E0', '-E1']],
  [{ ramps: '-I', H: true, N: '8', FR: '1', FG: '1', FB: '1', Q: true, K: '9', E: '8' }, AS_MADE,
    ['-I', '-H', '-N8', '-FR1', '-FG1', '-FB1', '-Q', '-K9', '-E8']],
  [{ made: true }, AS_MADE, ['-S', '-FR1', '-FG2', '-FB3', '-Q', '-K250-255', '-E0']],
  [{ made: true, ramps: '-I', H: true, N: '8', FR: '7', FG: '7', FB: '7', K: '1', E: '2' },
    AS_MADE, ['-S', '-H', '-N8', '-FR1', '-FG2', '-FB3', '-Q', '-K250-255', '-E0']],
];

test('tintor: each control of the editor, and "as made", and its command line', () => {
  const table = { name: 'colormap.lmp', paletteName: 'sample.pal' };
  for (const [changed, lumbrel, flags] of EDITOR_CASES) {
    assert.deepEqual(tintorCommand({ ...EDITOR, ...changed }, lumbrel, table),
      { tool: 'tintor', args: [...flags, 'sample.pal', 'colormap.lmp', '/kit/font.fnt'],
        inputs: ['sample.pal', 'colormap.lmp'],
        outputs: ['colormap.lmp', 'colormap.lmp.bak', 'colormap.lmp.save'] },
      JSON.stringify(changed));
  }
});

test('tintor: a table named as its palette is renamed for the run', () => {
  assert.deepEqual(tintorCommand(EDITOR, LUMBREL, { name: 'x.pal', paletteName: 'x.pal' }),
    { tool: 'tintor', args: ['x.pal', 'table-x.pal', '/kit/font.fnt'],
      inputs: ['x.pal', 'table-x.pal'],
      outputs: ['table-x.pal', 'table-x.pal.bak', 'table-x.pal.save'] });
});

test('chromo and lumpic: the source and the table files', () => {
  assert.deepEqual(chromoCommand('pic.lbm'), { tool: 'chromo', args: ['pic.lbm', 'palette.pal'],
    inputs: ['pic.lbm'], outputs: ['palette.pal'] });
  assert.deepEqual(lumpicCommand('pic.lbm', 'altmap.lmp'), { tool: 'lumpic',
    args: ['pic.lbm', 'altmap.lmp', 'altmap.png'], inputs: ['pic.lbm', 'altmap.lmp'],
    outputs: ['altmap.png'] });
  assert.deepEqual(lumpicCommand('pic.lbm', 'tranmap-25.lmp').outputs, ['tranmap-25.png']);
  for (const [table, png] of [['PALETTE.DAT', 'PALETTE.DAT.png'],
    ['colormap-64.lmp', 'colormap-64.png'], ['colormap.pcx', 'colormap.pcx.png']]) {
    assert.deepEqual(lumpicCommand('pic.lbm', table).outputs, [png], table);
  }
});

test('a file name as an argument: never a path or a flag, never an output', () => {
  for (const [name, safe, source] of [
    ['Plasma.gpl', 'Plasma.gpl', 'Plasma.gpl'],
    ['', 'input', 'input'],
    [undefined, 'input', 'input'],
    ['a/b\\c.pal', 'a_b_c.pal', 'a_b_c.pal'],
    ['-Q', '_-Q', '_-Q'],
    ['/etc/x', '_etc_x', '_etc_x'],
    ['LOOKUP.DAT:water', 'LOOKUP.DAT_water', 'LOOKUP.DAT_water'],
    ['colormap.lmp', 'colormap.lmp', 'source-colormap.lmp'],
    ['palette.pal', 'palette.pal', 'source-palette.pal'],
    ['tranmap.png', 'tranmap.png', 'source-tranmap.png'],
  ]) {
    assert.equal(safeName(name), safe, name);
    assert.equal(sourceName(name), source, name);
  }
});

test('a lookup file\'s palette: the tools given the palette, the runs the file', () => {
  const source = sourceArgument('game.dat', 'slime');
  assert.equal(source, 'game.dat:slime');
  assert.equal(sourceArgument('sample.pal', ''), 'sample.pal');
  // A table kept by an older page with a colon in its palette's name.
  assert.deepEqual(tintorCommand(EDITOR, LUMBREL, { name: 'a.lmp', paletteName: 'a:b.pal' })
    .inputs, ['a:b.pal', 'a.lmp']);
  for (const [command, args, inputs] of [
    [chromoCommand(source), [source, 'palette.pal'], ['game.dat']],
    [lumbrelCommand(LUMBREL, source), ['32', source], ['game.dat']],
    [mixelCommand(MIXEL, source), [source, 'tranmap.lmp'], ['game.dat']],
    [rampelCommand({ ...RAMPEL, T: '1:2=3:4' }, source), [source, '1:2=3:4'], ['game.dat']],
    [rampelCommand({ ...RAMPEL, P: true, second: 'game.dat' }, source),
      ['-Psecond-game.dat', source], ['game.dat', 'second-game.dat']],
    [lumpicCommand(source, 'remap.lmp'), [source, 'remap.lmp', 'remap.png'],
      ['game.dat', 'remap.lmp']],
    [packelCommand({ ...PACKEL, kind: 'lookup', PW: 'game.dat' }, source),
      ['-WLOOKUP.DAT', '-PWwater-game.dat', 'lookup', source], ['game.dat', 'water-game.dat']],
    [tintorCommand(EDITOR, LUMBREL, { name: 'game.dat', paletteName: source }),
      [source, 'table-game.dat', '/kit/font.fnt'], ['game.dat', 'table-game.dat']],
  ]) {
    assert.deepEqual([command.args, command.inputs], [args, inputs], command.tool);
  }
});

test('a lookup file told by its length and palettes', () => {
  const lookup = (remaps, last = 63) => {
    const bytes = new Uint8Array(1 + remaps * 257 + 5 * 768).fill(200);
    bytes[0] = remaps;
    bytes.fill(0, 1 + remaps * 257);
    bytes[bytes.length - 1] = last;
    return bytes;
  };
  for (const [name, bytes, is] of [
    ['no remaps', lookup(0), true],
    ['255 remaps, their bytes above 63', lookup(255), true],
    ['an 8-bit term', lookup(2, 64), false],
    ['a byte more', new Uint8Array([...lookup(1), 0]), false],
    ['a byte short', lookup(1).subarray(1), false],
    ['empty', new Uint8Array(0), false],
    ['a palette', new Uint8Array(768), false],
  ]) {
    assert.equal(isLookupFile(bytes), is, name);
  }
});

test('the blend tables made and their files', () => {
  for (const [O, opacities, names] of [
    ['', [66], ['tranmap.lmp']],
    ['40', [40], ['tranmap.lmp']],
    ['98-100 7', [98, 99, 100, 7], ['tranmap-98.lmp', 'tranmap-99.lmp', 'tranmap-100.lmp',
      'tranmap-7.lmp']],
  ]) {
    assert.deepEqual(blendOpacities({ ...MIXEL, O }), opacities, O);
    assert.deepEqual(blendTableNames(opacities), names, O);
  }
});

// The boxes each check marks, for what the tool would refuse.
const names = (problems) => problems.map(([name]) => name);

test('lumbrel: the boxes it would refuse are marked', () => {
  for (const [changed, marked] of [
    [{}, []],
    [{ levels: '' }, ['levels']],
    [{ levels: '0' }, ['levels']],
    [{ levels: '65' }, ['levels']],
    [{ levels: '?' }, ['levels']],
    [{ levels: '64', L: '0', H: '255' }, []],
    [{ L: '256' }, ['L']],
    [{ H: '-1' }, ['H']],
    [{ L: '200', H: '100' }, ['L']],
    [{ L: '7', H: '7' }, []],
    [{ CR: '300' }, ['CR']],
    [{ CR: '-5', CG: '0', CB: '+99999' }, []],
    [{ CR: '1', CG: '2', CB: String(2 ** 31) }, ['CR']],
    [{ CR: '1', CG: '2', CB: '1.5' }, ['CR']],
    [{ FR: '5' }, ['FR']],
    [{ FR: '5', FG: '5', FB: '256' }, ['FR']],
    [{ FR: '0', FG: '0', FB: '255' }, []],
    [{ K: '0-3, 255' }, []],
    [{ K: '224-256' }, ['K']],
    [{ K: '9-3' }, ['K']],
    [{ E: 'x' }, ['E']],
    [{ levels: '99', L: '300', CR: '1', FR: '1', K: '-', E: '1-2-3' },
      ['levels', 'L', 'CR', 'FR', 'K', 'E']],
  ]) {
    assert.deepEqual(names(lumbrelProblems({ ...LUMBREL, ...changed })), marked,
      JSON.stringify(changed));
  }
});

test('mixel: the boxes it would refuse are marked, none while it is off', () => {
  for (const [changed, marked] of [
    [{}, []],
    [{ O: '0-100', L: '5', H: '5' }, []],
    [{ O: '50 0-101' }, ['O']],
    [{ O: '0-100 7' }, ['O']],
    [{ H: '256' }, ['H']],
    [{ L: '9', H: '8' }, ['L']],
    [{ E: '256' }, ['E']],
    [{ K: '3-1' }, ['K']],
    [{ on: false, O: 'x', H: '256', E: 'y', K: 'z' }, []],
  ]) {
    assert.deepEqual(names(mixelProblems({ ...MIXEL, ...changed })), marked,
      JSON.stringify(changed));
  }
  assert.deepEqual(mixelProblems({ ...MIXEL, O: '0-100 7' }),
    [['O', 'Opacities: at most 101 tables, one for every opacity']]);
});

test('rampel: the boxes it would refuse are marked, none while it is off', () => {
  const ONE = { T: '112:127=96:111' };
  for (const [changed, marked] of [
    [{ on: false }, []],
    [{ on: false, T: 'x', P: true, L: '999', E: 'y' }, []],
    [{}, ['T']],
    [{ T: ' \n\n' }, ['T']],
    [ONE, []],
    [{ T: TWO }, []],
    [{ T: '32:47=#[255,128,0],48:63=@50[0,0,255]\n\n0:0=@0[0,0,0]' }, []],
    [{ T: '112-127=96-111' }, ['T']],
    [{ T: '1:2=3:4,' }, ['T']],
    [{ T: '1:2=' }, ['T']],
    [{ T: '1:2=3:4\n-S' }, ['T']],
    [{ T: '[1,2,3]:[4,5,6]=1:2' }, ['T']],
    // The box's syntax beyond the start of each range is rampel's to judge,
    // its spaces too.
    [{ T: '1:2=3:4x,999:0=[1,2]\n1 : 2 = 3:4, 5:6=7:8' }, []],
    [{ P: true }, ['P']],
    [{ P: true, second: 'new.pal' }, []],
    [{ P: true, second: 'new.pal', T: 'nonsense' }, []],
    [{ ...ONE, L: '0', H: '255' }, []],
    [{ ...ONE, L: '256' }, ['L']],
    [{ ...ONE, H: '?' }, ['H']],
    [{ ...ONE, L: '9', H: '8' }, ['L']],
    [{ ...ONE, L: '254' }, []],
    [{ ...ONE, L: '255' }, ['L']],
    [{ ...ONE, H: '0' }, ['H']],
    [{ ...ONE, H: '1' }, []],
    [{ P: true, second: 'new.pal', L: '255' }, []],
    [{ P: true, second: 'new.pal', H: '0' }, []],
    [{ ...ONE, E: '256' }, ['E']],
    [{ ...ONE, K: '3-1' }, ['K']],
    [{ T: 'x', L: '300', E: 'a', K: 'b' }, ['T', 'L', 'E', 'K']],
  ]) {
    assert.deepEqual(names(rampelProblems({ ...RAMPEL, ...changed })), marked,
      JSON.stringify(changed));
  }
  for (const [changed, problem] of [
    [{}, ['T', 'Translations: at least one table, one a line, such as 112:127=96:111']],
    [{ T: '1:2=3:4\n\n5-6=7-8' },
      ['T', 'Translations: line 3 is not ranges such as 112:127=96:111 apart by commas']],
    [{ P: true }, ['P', 'Second palette: drop or choose one']],
    [{ ...ONE, L: '255' }, ['L', 'Lowest entry: not above the highest']],
    [{ ...ONE, H: '0' }, ['H', 'Highest entry: not below the lowest']],
  ]) {
    assert.deepEqual(rampelProblems({ ...RAMPEL, ...changed }), [problem], JSON.stringify(changed));
  }
});

test('the editor: its boxes, "as made" leaving the match to lumbrel, and -N beyond a table', () => {
  const table = { name: 'colormap.lmp', levels: 64 };
  for (const [changed, given, marked] of [
    [{}, table, []],
    [{ N: '128' }, null, []],
    [{ N: '129' }, null, ['N']],
    [{ N: '0' }, table, ['N']],
    [{ N: '64' }, table, []],
    [{ N: '65' }, table, ['N']],
    [{ N: '65' }, { name: 'odd.lmp', levels: 0 }, []],
    [{ N: '65', FR: '1' }, table, ['FR']],
    [{ FR: '9', FG: '9' }, table, ['FR']],
    [{ K: '256' }, table, ['K']],
    [{ E: '1-' }, table, ['E']],
    [{ made: true, FR: '9', K: '256', E: 'x' }, table, []],
  ]) {
    assert.deepEqual(names(editorProblems({ ...EDITOR, ...changed }, given)), marked,
      JSON.stringify(changed));
  }
  assert.deepEqual(editorProblems({ ...EDITOR, N: '70' }, table), [['N',
    'Ramps over the first levels: a number from 1 to 64, the levels of colormap.lmp']]);
});
