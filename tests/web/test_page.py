"""The page for people in headless Chromium: its controls and their checks,
its downloads against the native tools' files, a bad input's reason, the
picture dropped and drawn through the tables, blend tables one opacity at a
time, and the editor's edits kept over a reload for each table and source."""

import base64
import hashlib
import io
import os
import struct
import tempfile
import time
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from kit_web import PageServer, start_browser
from native import run_native
from test_tools import (NATIVE, SAMPLES, WEB, click, fixture, key, lbm_rows, level, palette,
                        sample, view)


def painted(indices, pal):
    """Indexed pixels as the RGBA bytes of a canvas, each its palette colour."""
    return bytes(v for i in indices for v in (*pal[3 * i:3 * i + 3], 255))


def native(tool, args, files, script=None):
    """The files a native run leaves changed or new."""
    return run_native(NATIVE, tool, args, files, script)["files"]


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(WEB).__enter__()
        cls.downloads = tempfile.TemporaryDirectory()
        cls.browser = start_browser()
        cls.browser.execute_cdp_cmd('Browser.setDownloadBehavior', {
            'behavior': 'allow', 'downloadPath': cls.downloads.name})

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.__exit__(None, None, None)
        cls.downloads.cleanup()

    def setUp(self):
        self.browser.get(self.server.url)
        self.browser.execute_async_script(
            'const done = arguments[0]; indexedDB.deleteDatabase("colormap-kit").onsuccess = done;')
        self.browser.refresh()
        self.until('return document.body.dataset.busy === "0"')

    def until(self, script, *args):
        for _ in range(600):
            value = self.browser.execute_script(script, *args)
            if value:
                return value
            time.sleep(0.05)
        self.fail('the page never gave: ' + script)

    def runs(self):
        return int(self.browser.execute_script('return document.body.dataset.runs'))

    def settled(self, runs):
        """Waits for the generation after the given count to end."""
        self.until('return document.body.dataset.busy === "0" && '
                   f'Number(document.body.dataset.runs) > {runs}')

    def downloaded(self, link):
        """The bytes the link downloads."""
        data = self.browser.execute_async_script(
            'const done = arguments[1];'
            'fetch(arguments[0].href).then((r) => r.arrayBuffer()).then((b) => {'
            '  let s = ""; for (const c of new Uint8Array(b)) s += String.fromCharCode(c);'
            '  done(btoa(s)); });', link)
        return base64.b64decode(data)

    def digest(self, link):
        """The SHA-256 of what the link downloads, taken in the page."""
        return self.browser.execute_async_script(
            'const done = arguments[1];'
            'fetch(arguments[0].href).then((r) => r.arrayBuffer())'
            '  .then((b) => crypto.subtle.digest("SHA-256", b)).then((h) => done('
            '    Array.from(new Uint8Array(h), (x) => x.toString(16).padStart(2, "0")).join("")));',
            link)

    def link(self, selector):
        return self.browser.find_element(By.CSS_SELECTOR, selector)

    def choose(self, path):
        runs = self.runs()
        self.link('#source-file').send_keys(os.path.realpath(path))
        self.settled(runs)

    def drop(self, name, data, on='drop', settle=True):
        runs = self.runs()
        self.browser.execute_script(
            'const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));'
            'const moved = new DataTransfer();'
            'moved.items.add(new File([bytes], arguments[0]));'
            'const drop = document.getElementById(arguments[2]);'
            'for (const type of ["dragover", "drop"]) {'
            '  drop.dispatchEvent(new DragEvent(type, {dataTransfer: moved, bubbles: true,'
            '    cancelable: true})); }', name, base64.b64encode(data).decode(), on)
        if settle:
            self.settled(runs)

    def set_fields(self, form, values):
        for name, value in values.items():
            field = self.link(f'#{form}-form [name="{name}"]')
            field.clear()
            field.send_keys(value)

    def assertNativeDownloads(self, lumbrel_args, mixel_args):
        """The sample palette chosen: the downloads are the native files of
        these lumbrel and mixel flags; gives them."""
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        pal = {'sample.pal': sample('sample.pal')}
        lumbrel = native('lumbrel', lumbrel_args + ['sample.pal'], pal)
        mixel = native('mixel', mixel_args + ['sample.pal', 'tranmap.lmp'], pal)
        chromo = native('chromo', ['sample.pal', 'palette.pal'], pal)
        picture = native('lumpic', ['sample.pal', 'colormap.lmp', 'colormap.png'],
                               {**pal, 'colormap.lmp': lumbrel['colormap.lmp']})
        expected = {'colormap.lmp': lumbrel['colormap.lmp'], 'altmap.lmp': lumbrel['altmap.lmp'],
                    'tranmap.lmp': mixel['tranmap.lmp'], 'palette.pal': chromo['palette.pal'],
                    'colormap.png': picture['colormap.png']}
        for name, data in expected.items():
            with self.subTest(name):
                self.assertEqual(self.downloaded(self.link(f'a.download[data-name="{name}"]')), data)
        return expected

    def test_controls_make_the_native_files(self):
        self.set_fields('lumbrel', {'levels': '16', 'FR': '40', 'FG': '60', 'FB': '120'})
        for box in ['-R', '-X']:
            self.link(f'#lumbrel-form input[value="{box}"]').click()
        self.link('#lumbrel-form [name=Q]').click()
        self.set_fields('mixel', {'O': '25 50', 'E': '255'})
        expected = self.assertNativeDownloads(['-R', '-X', '-FR40', '-FG60', '-FB120', '-Q', '16'],
                                              ['-O25', '-O50', '-E255'])

        # A real download, into Chromium's folder, under its name.
        self.link('a.download[data-name="altmap.lmp"]').click()
        path = os.path.join(self.downloads.name, 'altmap.lmp')
        for _ in range(200):
            if os.path.exists(path):
                break
            time.sleep(0.05)
        with open(path, 'rb') as given:
            self.assertEqual(given.read(), expected['altmap.lmp'])

    def test_kept_entries_make_the_native_files(self):
        # Each item of a list is a flag of its own.
        self.set_fields('lumbrel', {'levels': '12', 'K': '240-255, 3'})
        self.link('#lumbrel-form input[value="-G"]').click()
        self.set_fields('mixel', {'K': '0-15 200'})
        self.assertNativeDownloads(['-G', '-K240-255', '-K3', '12'], ['-K0-15', '-K200'])

    def test_dropped_picture_makes_the_native_tables(self):
        self.drop('sample.lbm', sample('sample.lbm'))
        lumbrel = native('lumbrel', ['32', 'sample.lbm'], {'sample.lbm': sample('sample.lbm')})
        shown = self.downloaded(self.link('a.download[data-name="colormap.lmp"]'))
        self.assertEqual(shown, lumbrel['colormap.lmp'])
        # A source under the name of an output is not taken for that output.
        self.drop('colormap.lmp', sample('sample.pal'))
        lumbrel = native('lumbrel', ['32', 'sample.pal'], {'sample.pal': sample('sample.pal')})
        self.assertEqual(self.downloaded(self.link('a.download[data-name="colormap.lmp"]')),
                         lumbrel['colormap.lmp'])

    def test_bad_input_shows_the_tools_reason(self):
        text = b'hello there\n'
        self.drop('notes.txt', text)
        run = run_native(NATIVE, 'chromo', ['notes.txt', 'palette.pal'], {'notes.txt': text})
        # The reason alone (standard error's line, not the words on standard
        # output before it); the whole text behind "details".
        bad = [line.text for line in self.browser.find_elements(By.CSS_SELECTOR, '#log .bad')]
        self.assertEqual(bad, [run['stderr'].strip()])
        self.assertEqual(self.link('#source-reason').text, run['stderr'].strip())
        details = self.link('#log details')
        self.assertEqual(details.find_element(By.CSS_SELECTOR, 'summary').text, 'details')
        self.assertIn((run['stdout'] + run['stderr']).strip(),
                      self.browser.execute_script('return arguments[0].textContent', details))
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#picture:not([hidden])'), [])
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#tables figure'), [])
        # The page goes on: a good file after it makes its tables.
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        self.link('a.download[data-name="colormap.lmp"]')


    # Boxes the tool would refuse (the native tool refuses the same command
    # line): the words beside the box, and the tool not run.
    REFUSED = [
        ('lumbrel', {'levels': ''}, ['sample.pal'], 'levels', 'Levels: a number from 1 to 64'),
        ('lumbrel', {'levels': '65'}, ['65', 'sample.pal'], 'levels',
         'Levels: a number from 1 to 64'),
        ('lumbrel', {'FR': '5'}, ['-FR5', '32', 'sample.pal'], 'FR',
         'Fade colour: all three terms, each from 0 to 255, or none'),
        ('lumbrel', {'FR': '5', 'FG': '5', 'FB': '256'},
         ['-FR5', '-FG5', '-FB256', '32', 'sample.pal'], 'FR',
         'Fade colour: all three terms, each from 0 to 255, or none'),
        ('lumbrel', {'CR': '300'}, ['-CR300', '32', 'sample.pal'], 'CR',
         'Custom tint: all three terms, each a whole number, or none'),
        ('lumbrel', {'L': '200', 'H': '100'}, ['-L200', '-H100', '32', 'sample.pal'], 'L',
         'Lowest entry: not above the highest'),
        ('lumbrel', {'K': '224-256'}, ['-K224-256', '32', 'sample.pal'], 'K',
         'Keep entries: numbers from 0 to 255 or ranges such as 224-255, low end first'),
        ('lumbrel', {'E': '9-3'}, ['-E9-3', '32', 'sample.pal'], 'E',
         'Never choose: numbers from 0 to 255 or ranges such as 224-255, low end first'),
        ('mixel', {'O': '50 0-101'}, ['-O50', '-O0-101', 'sample.pal', 'tranmap.lmp'], 'O',
         'Opacities: numbers from 0 to 100 or ranges such as 25-75, low end first'),
        ('mixel', {'O': '0-100 7'}, ['-O0-100', '-O7', 'sample.pal', 'tranmap.lmp'], 'O',
         'Opacities: at most 101 tables, one for every opacity'),
        ('mixel', {'H': '256'}, ['-H256', 'sample.pal', 'tranmap.lmp'], 'H',
         'Highest entry: a number from 0 to 255'),
    ]
    # Boxes at the ends of what the tools take: no words, the tables made.
    TAKEN = [('lumbrel', {'levels': '64', 'FR': '0', 'FG': '0', 'FB': '255', 'K': '0-3, 255'}),
             ('lumbrel', {'levels': '1', 'L': '7', 'H': '7', 'CR': '-5', 'CG': '0', 'CB': '99999'}),
             ('mixel', {'O': '0-100', 'L': '5', 'H': '5'})]
    MADE_BY = {'lumbrel': 'colormap.lmp', 'mixel': 'tranmap.lmp'}

    def test_boxes_are_checked_before_a_run(self):
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        pal = {'sample.pal': sample('sample.pal')}
        for tool, fields, args, box, words in self.REFUSED:
            with self.subTest(fields=fields):
                self.assertNotEqual(run_native(NATIVE, tool, args, pal)['status'], 0)
                runs = self.runs()
                self.set_fields(tool, fields)
                self.settled(runs)
                self.assertEqual(self.link(f'#{tool}-form .problem[data-for="{box}"]').text, words)
                commands = [line.text for line in
                            self.browser.find_elements(By.CSS_SELECTOR, '#log .command')]
                self.assertEqual([c for c in commands if c.startswith(tool + ' ')], [])
                self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#log .bad'), [])
                self.set_fields(tool, {name: '32' if name == 'levels' else '' for name in fields})
        for tool, fields in self.TAKEN:
            with self.subTest(fields=fields):
                runs = self.runs()
                self.set_fields(tool, fields)
                self.settled(runs)
                self.assertEqual(
                    self.browser.find_elements(By.CSS_SELECTOR, '.problem, #log .bad'), [])
                self.link(f'a.download[data-name="{self.MADE_BY[tool]}"]')
                self.set_fields(tool, {name: '32' if name == 'levels' else '' for name in fields})

    def shown_tables(self):
        """remap.lmp and its picture as the page offers them."""
        return [self.downloaded(self.link(f'a.download[data-name="{name}"]'))
                for name in ('remap.lmp', 'remap.png')]

    def test_translations_make_the_native_tables(self):
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        pal = {'sample.pal': sample('sample.pal')}
        lines = ['112:127=96:111', '0:15=[255,0,0]:[64,0,0],16:31=%[1,0,0]:[2,0.5,0]',
                 '32:47=#[255,128,0],48:63=@50[0,0,255]']
        runs = self.runs()
        self.link('#rampel-form [name=on]').click()
        self.link('#rampel-form [name=S]').click()
        self.set_fields('rampel', {'T': '\n'.join(lines) + '\n\n', 'E': '0-15'})
        self.settled(runs)
        made = run_native(NATIVE, 'rampel', ['-E0-15', '-S', 'sample.pal'] + lines, pal)
        picture = native('lumpic', ['sample.pal', 'remap.lmp', 'remap.png'],
                         {**pal, 'remap.lmp': made['files']['remap.lmp']})
        self.assertEqual(self.shown_tables(), [made['files']['remap.lmp'], picture['remap.png']])
        printed = [line for line in made['stdout'].splitlines()
                   if not line.startswith('Translations written to')]
        self.assertEqual(len(printed), 3)
        self.assertEqual(self.browser.execute_script(
            'return document.querySelector("figure[data-name=\'remap.lmp\'] pre.ranges")'
            '.textContent'), '\n'.join(printed))
        self.link('figure[data-name="remap.lmp"] button.edit')

        # The remap to a second palette dropped on its box, of the source's
        # name: given apart, and the picture in its colours.
        second = bytes(reversed(sample('sample.pal')))
        self.drop('sample.pal', second, 'second-drop')
        self.assertEqual(self.link('#source-name').text, 'sample.pal, 768 bytes')
        self.assertTrue(self.link('#rampel-form [name=T]').get_attribute('disabled'))
        moved = native('rampel', ['-Psecond-sample.pal', '-E0-15', '-S', 'sample.pal'],
                       {**pal, 'second-sample.pal': second})['remap.lmp']
        picture = native('lumpic', ['second.pal', 'remap.lmp', 'remap.png'],
                         {'second.pal': second, 'remap.lmp': moved})
        self.assertEqual(self.shown_tables(), [moved, picture['remap.png']])
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#log .bad'), [])

    def test_rampel_boxes_and_refusals(self):
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        pal = {'sample.pal': sample('sample.pal')}
        runs = self.runs()
        self.link('#rampel-form [name=on]').click()
        self.settled(runs)
        # Boxes rampel would refuse (the empty box, as it is at first): the
        # words beside them, rampel not run.
        for fields, args, box, words in [
                ({}, ['sample.pal'], 'T',
                 'Translations: at least one table, one a line, such as 112:127=96:111'),
                ({'T': '112-127=96-111'}, ['sample.pal', '112-127=96-111'], 'T',
                 'Translations: line 1 is not ranges such as 112:127=96:111 apart by commas'),
                ({'T': '1:2=3:4', 'L': '255'}, ['-L255', 'sample.pal', '1:2=3:4'], 'L',
                 'Lowest entry: not above the highest')]:
            with self.subTest(fields=fields):
                self.assertNotEqual(run_native(NATIVE, 'rampel', args, pal)['status'], 0)
                if fields:
                    runs = self.runs()
                    self.set_fields('rampel', {'T': '', 'L': '', **fields})
                    self.settled(runs)
                self.assertEqual(self.link(f'#rampel-form .problem[data-for="{box}"]').text, words)
                commands = [line.text for line in
                            self.browser.find_elements(By.CSS_SELECTOR, '#log .command')]
                self.assertEqual([c for c in commands if c.startswith('rampel ')], [])
        # What only rampel judges: its one reason line in red, no tables.
        runs = self.runs()
        self.set_fields('rampel', {'T': '112:127=96::', 'L': ''})
        self.settled(runs)
        refused = run_native(NATIVE, 'rampel', ['sample.pal', '112:127=96::'], pal)
        self.assertNotEqual(refused['status'], 0)
        bad = [line.text for line in self.browser.find_elements(By.CSS_SELECTOR, '#log .bad')]
        self.assertEqual(bad, [(refused['stdout'] + refused['stderr']).strip().splitlines()[-1]])
        self.assertEqual(
            self.browser.find_elements(By.CSS_SELECTOR, 'figure[data-name="remap.lmp"]'), [])
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '.problem'), [])

    def kind(self, kind):
        if self.link('#packel-form [name=kind]').get_attribute('value') == kind:
            return
        runs = self.runs()
        self.link(f'#packel-form [name=kind] option[value="{kind}"]').click()
        self.settled(runs)

    def assertEngineFile(self, name, args, files, picture=True):
        """packel's file on the page is the native one of these arguments,
        shown with its line and, where it has one, its picture; gives it."""
        made = run_native(NATIVE, 'packel', args, files)
        self.assertEqual(self.downloaded(self.link(f'a.download[data-name="{name}"]')),
                         made['files'][name])
        self.assertEqual(self.link(f'figure[data-name="{name}"] p.written').text,
                         made['stdout'].strip())
        if picture:
            shown = native('lumpic', ['sample.pal', name, 'shown.png'],
                           {'sample.pal': sample('sample.pal'), name: made['files'][name]})
            png = name.replace('.lmp', '.png') if name.endswith('.lmp') else name + '.png'
            self.assertEqual(self.downloaded(self.link(f'a.download[data-name="{png}"]')),
                             shown['shown.png'])
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#log .bad'), [])
        return made['files'][name]

    def test_engine_files_make_the_native_files(self):
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        pal = {'sample.pal': sample('sample.pal')}
        runs = self.runs()
        self.link('#packel-form [name=on]').click()
        self.set_fields('packel', {'S': '64', 'X': '1=85, 2=+50', 'E': '255'})
        # The last box's change, which comes as it loses the focus, made now.
        self.browser.execute_script('document.activeElement.blur()')
        self.settled(runs)
        made = self.assertEngineFile('PALETTE.DAT', ['-WPALETTE.DAT', '-S64', '-X1=85', '-X2=+50',
                                                     '-E255', 'palette', 'sample.pal'], pal)
        # Edit opens its 64 shades, the whole file in the editor; -N past
        # them is said first.
        self.set_fields('editor', {'N': '70'})
        self.link('figure[data-name="PALETTE.DAT"] button.edit').click()
        self.until('return document.querySelector("#editor-state.bad")?.textContent')
        self.assertEqual(self.link('#editor-form .problem[data-for="N"]').text,
                         'Ramps over the first levels: a number from 1 to 64, '
                         'the levels of PALETTE.DAT')
        self.set_fields('editor', {'N': ''})
        self.link('figure[data-name="PALETTE.DAT"] button.edit').click()
        self.editor_up()
        self.assertEqual(self.browser.execute_async_script(
            'const done = arguments[0];'
            'crypto.subtle.digest("SHA-256", kit.snapshot().bytes).then((h) => done('
            '  Array.from(new Uint8Array(h), (x) => x.toString(16).padStart(2, "0")).join("")));'),
            hashlib.sha256(made).hexdigest())
        self.press(Keys.ESCAPE)
        self.until('return document.body.dataset.busy === "0" && '
                   'document.querySelector("#editor-state").textContent === "The editor has ended."')

        # A lookup file of rampel's two remaps, numbered: no picture, no Edit.
        runs = self.runs()
        self.link('#rampel-form [name=on]').click()
        self.set_fields('rampel', {'T': '112:127=96:111\n1:8=8:1'})
        self.settled(runs)
        remap = self.downloaded(self.link('a.download[data-name="remap.lmp"]'))
        self.kind('lookup')
        runs = self.runs()
        self.link('#packel-form [name=remaps] option[value="rampel"]').click()
        self.set_fields('packel', {'N': '3, 9'})
        self.settled(runs)
        self.assertEngineFile('LOOKUP.DAT', ['-WLOOKUP.DAT', '-N3,9', 'lookup', 'sample.pal',
                                             'remap.lmp'], {**pal, 'remap.lmp': remap},
                              picture=False)
        self.assertEqual(self.browser.find_elements(
            By.CSS_SELECTOR, 'figure[data-name="LOOKUP.DAT"] button.edit, '
            'a.download[data-name="LOOKUP.DAT.png"]'), [])
        # What only packel judges: its one reason line in red, no file.
        runs = self.runs()
        self.set_fields('packel', {'N': '3'})
        self.settled(runs)
        refused = run_native(NATIVE, 'packel', ['-WLOOKUP.DAT', '-N3', 'lookup', 'sample.pal',
                                                'remap.lmp'], {**pal, 'remap.lmp': remap})
        self.assertNotEqual(refused['status'], 0)
        bad = [line.text for line in self.browser.find_elements(By.CSS_SELECTOR, '#log .bad')]
        self.assertEqual(bad, [(refused['stdout'] + refused['stderr']).strip().splitlines()[-1]])
        self.assertEqual(
            self.browser.find_elements(By.CSS_SELECTOR, 'figure[data-name="LOOKUP.DAT"]'), [])

        # The colormap of 64 levels, with Edit; the PCX, without; the
        # matching boxes kept from the palette file.
        self.kind('colormap')
        runs = self.runs()
        self.set_fields('packel', {'B': '16'})
        self.settled(runs)
        self.assertEngineFile('colormap-64.lmp', ['-Wcolormap-64.lmp', '-B16', '-E255',
                                                  'colormap', 'sample.pal'], pal)
        self.link('figure[data-name="colormap-64.lmp"] button.edit')
        self.kind('pcx')
        self.assertEngineFile('colormap.pcx', ['-Wcolormap.pcx', '-E255', 'pcx', 'sample.pal'],
                              pal)
        self.assertEqual(self.browser.find_elements(
            By.CSS_SELECTOR, 'figure[data-name="colormap.pcx"] button.edit'), [])

    def test_engine_file_takes_files_dropped_on_its_boxes(self):
        # Remaps and a water palette dropped on packel's boxes, the second of
        # the source's name: given apart, the source as it was.
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        pal = {'sample.pal': sample('sample.pal')}
        self.link('#packel-form [name=on]').click()
        self.kind('lookup')
        remaps = bytes(range(256)) + bytes(reversed(range(256)))
        water = bytes(reversed(sample('sample.pal')))
        self.drop('mine.lmp', remaps, 'packel-drop-remaps')
        self.drop('sample.pal', water, 'packel-drop-PW')
        self.assertEqual(self.link('#source-name').text, 'sample.pal, 768 bytes')
        self.assertEngineFile('LOOKUP.DAT', ['-WLOOKUP.DAT', '-PWwater-sample.pal', 'lookup',
                                             'sample.pal', 'mine.lmp'],
                              {**pal, 'mine.lmp': remaps, 'water-sample.pal': water},
                              picture=False)

    def test_lookup_file_palette_is_the_source(self):
        # A lookup file dropped: its palette chosen is what the tools read,
        # and the editor opens a table in it.
        pal = {'sample.pal': sample('sample.pal')}
        water = bytes(reversed(sample('sample.pal')))
        lookup = native('packel', ['-PWwater.pal', 'lookup', 'sample.pal'],
                        {**pal, 'water.pal': water})['LOOKUP.DAT']
        self.drop('LOOKUP.DAT', lookup)
        self.assertTrue(self.link('#lookup-choice').is_displayed())
        runs = self.runs()
        self.link('#lookup-palette option[value="slime"]').click()
        self.settled(runs)
        files = {'source-LOOKUP.DAT': lookup}
        for word in ['slime', 'water']:
            with self.subTest(word):
                if word == 'water':
                    runs = self.runs()
                    self.link('#lookup-palette option[value="water"]').click()
                    self.settled(runs)
                made = native('lumbrel', ['32', f'source-LOOKUP.DAT:{word}'], files)
                self.assertEqual(self.downloaded(self.link('a.download[data-name="colormap.lmp"]')),
                                 made['colormap.lmp'])
                self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#log .bad'), [])
        self.assertNotEqual(made['colormap.lmp'],
                            native('lumbrel', ['32', 'sample.pal'], pal)['colormap.lmp'])
        self.link('figure[data-name="colormap.lmp"] button.edit').click()
        self.editor_up()
        self.press(Keys.ESCAPE)
        self.until('return document.body.dataset.busy === "0" && '
                   'document.querySelector("#editor-state").textContent === "The editor has ended."')
        # Another kind of file hides the choice again.
        self.drop('sample.pal', sample('sample.pal'))
        self.assertFalse(self.link('#lookup-choice').is_displayed())

    def test_engine_file_boxes_are_checked_before_a_run(self):
        # Boxes of the kind chosen that packel would refuse: the words beside
        # them, packel not run.
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        pal = {'sample.pal': sample('sample.pal')}
        runs = self.runs()
        self.link('#packel-form [name=on]').click()
        self.settled(runs)
        for kind, fields, args, box, words in [
                ('palette', {'S': '257'}, ['-S257', 'palette'], 'S',
                 'Shades: a number from 1 to 256'),
                ('palette', {'X': '1=85 1=+5'}, ['-X1=85', '-X1=+5', 'palette'], 'X',
                 'More tables: each index once'),
                ('palette', {'A': '2'}, ['-A2', 'palette'], 'A',
                 'Alpha tables: with at least one more table'),
                ('lookup', {'N': '1'}, ['-N1', 'lookup'], 'N', 'Palette numbers: only for remaps'),
                ('colormap', {'FR': '5'}, ['-FR5', 'colormap'], 'FR',
                 'Fade colour: all three terms, each from 0 to 255, or none'),
                ('pcx', {'O': '101'}, ['-O101', 'pcx'], 'O', 'Opacity: a number from 0 to 100')]:
            with self.subTest(fields=fields):
                self.assertNotEqual(run_native(NATIVE, 'packel', args + ['sample.pal'], pal)['status'],
                                    0)
                self.kind(kind)
                runs = self.runs()
                self.set_fields('packel', fields)
                self.settled(runs)
                self.assertEqual(self.link(f'#packel-form .problem[data-for="{box}"]').text, words)
                commands = [line.text for line in
                            self.browser.find_elements(By.CSS_SELECTOR, '#log .command')]
                self.assertEqual([c for c in commands if c.startswith('packel ')], [])
                self.set_fields('packel', {name: '' for name in fields})

    def test_blend_tables_are_shown_one_opacity_at_a_time(self):
        self.set_fields('mixel', {'O': '0-99'})
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        pal = {'sample.pal': sample('sample.pal')}
        tables = native('mixel', ['-O0-99', 'sample.pal', 'tranmap.lmp'], pal)['tranmap.lmp']
        self.assertEqual(self.digest(self.link('a.download[data-name="tranmap.lmp"]')),
                         hashlib.sha256(tables).hexdigest())
        chooser = self.link('figure[data-name="tranmap.lmp"] select.opacity')
        self.assertEqual([option.text for option in chooser.find_elements(By.TAG_NAME, 'option')],
                         ['%d %%' % p for p in range(100)])
        for opacity in [0, 37]:
            if opacity:
                self.browser.execute_script(
                    'arguments[0].value = arguments[1];'
                    'arguments[0].dispatchEvent(new Event("change"));', chooser, str(opacity))
            shown = self.until('return document.querySelector(arguments[0])',
                               f'a.download[data-name="tranmap-{opacity}.png"]')
            one = tables[opacity * 65536:(opacity + 1) * 65536]
            picture = native('lumpic', ['sample.pal', 'one.lmp', 'one.png'],
                             {**pal, 'one.lmp': one})
            self.assertEqual(self.downloaded(shown), picture['one.png'])
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#log .bad'), [])
        # The editor is offered shade levels, not a blend table.
        self.assertEqual(self.browser.find_elements(
            By.CSS_SELECTOR, 'figure[data-name="tranmap.lmp"] button.edit'), [])
        self.link('figure[data-name="colormap.lmp"] button.edit')

    @staticmethod
    def small_ilbm():
        """A 10 x 3 ILBM of 3 planes packed with ByteRun1 (a plane row of two
        equal bytes as a repeat, else as two literal bytes), and its pixels."""
        width, height, planes = 10, 3, 3
        pixels = [(x * (y + 1)) % 8 for y in range(height) for x in range(width)]
        body = b''
        for y in range(height):
            for k in range(planes):
                bits = [(pixels[y * width + x] >> k) & 1 if x < width else 0 for x in range(16)]
                pair = [sum(bit << (7 - i) for i, bit in enumerate(bits[at:at + 8]))
                        for at in (0, 8)]
                body += bytes([255, pair[0]]) if pair[0] == pair[1] else bytes([1] + pair)
        cmap = bytes(c for i in range(8) for c in (i * 36, 255 - i * 30, (i * 90) % 256))
        def chunk(name, data):
            return name + struct.pack('>I', len(data)) + data + b'\0' * (len(data) & 1)
        header = struct.pack('>HHhhBBBBHBBhh', width, height, 0, 0, planes, 0, 1, 0, 0, 1, 1, width,
                             height)
        form = b'ILBM' + chunk(b'BMHD', header) + chunk(b'CMAP', cmap) + chunk(b'BODY', body)
        return b'FORM' + struct.pack('>I', len(form)) + form, pixels

    def test_dropped_picture_is_shown(self):
        # Each pixel in the colour of chromo's palette: an LBM of either
        # kind, and an indexed PNG as the kit reads it, its transparent
        # colour as opaque as the others.
        ilbm, ilbm_pixels = self.small_ilbm()
        png = fixture('indexed_8_short_plte_trns.png')
        cases = [('sample.lbm', sample('sample.lbm'), lbm_rows(sample('sample.lbm'))),
                 ('small.lbm', ilbm, ilbm_pixels),
                 ('small.png', png, Image.open(io.BytesIO(png)).getdata())]
        for name, data, pixels in cases:
            with self.subTest(name):
                self.drop(name, data)
                pal = native('chromo', [name, 'palette.pal'], {name: data})['palette.pal']
                shown = self.browser.execute_script(
                    'const c = document.querySelector("#picture:not([hidden]) canvas");'
                    'const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;'
                    'let s = ""; for (const v of d) s += String.fromCharCode(v); return btoa(s);')
                self.assertEqual(base64.b64decode(shown),
                                 bytes(v for i in pixels for v in (*pal[3 * i:3 * i + 3], 255)))
                self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#log .bad'), [])
        # A palette is no picture: only its swatches.
        self.drop('sample.pal', sample('sample.pal'))
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#picture:not([hidden])'), [])

    def preview(self, label, level):
        """The preview's RGBA bytes drawn through the choice of that label at
        that level, chosen as a person chooses them."""
        return base64.b64decode(self.browser.execute_script(
            'const [label, level] = arguments;'
            'const chooser = document.querySelector("#preview-through");'
            'chooser.value = [...chooser.options].find((o) => o.text === label).value;'
            'chooser.dispatchEvent(new Event("change"));'
            'const slider = document.querySelector("#preview-level");'
            'slider.value = String(level);'
            'slider.dispatchEvent(new Event("input"));'
            'const c = document.querySelector("#preview:not([hidden]) canvas");'
            'const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;'
            'let s = ""; for (const v of d) s += String.fromCharCode(v); return btoa(s);',
            label, level))

    def test_preview_is_the_picture_through_the_tables(self):
        # Each pixel palette[table[index]]: a level, a tint in its place, a
        # translation before it, packel's levels, and a blend over a
        # background repeated under the picture, the picture's transparent
        # entry left out.
        self.link('#lumbrel-form input[value="-R"]').click()
        self.set_fields('rampel', {'T': '0:127=128:255'})
        self.link('#rampel-form [name=on]').click()
        self.link('#packel-form [name=on]').click()
        self.link('#packel-form [name=kind] option[value="colormap"]').click()
        png = fixture('indexed_8_short_plte_trns.png')
        lbm = sample('sample.lbm')
        lbm_pixels = lbm_rows(lbm)
        png_pixels = bytes(Image.open(io.BytesIO(png)).getdata())
        sources = {'sample.lbm': (lbm, lbm_pixels, 320, None),
                   'small.png': (png, png_pixels, 17, 0)}
        for name, (data, pixels, width, transparent) in sources.items():
            self.drop(name, data)
            if name == 'sample.lbm':
                self.drop('back.lbm', lbm, on='preview-drop', settle=False)
                self.until('return document.querySelector("#preview-background-name").'
                           'textContent === "320 x 200 pixels"')
            files = {name: data}
            pal = native('chromo', [name, 'palette.pal'], files)['palette.pal']
            made = native('lumbrel', ['-R', '32', name], files)
            colormap, tint = made['colormap.lmp'], made['altmap.lmp']
            remap = native('rampel', [name, '0:127=128:255'], files)['remap.lmp']
            blend = native('mixel', [name, 'tranmap.lmp'], files)['tranmap.lmp']
            engine = native('packel', ['-Wcolormap-64.lmp', 'colormap', name],
                            files)['colormap-64.lmp']
            def over(x, y, i, lit):
                under = lbm_pixels[(y % 200) * 320 + x % 320]
                return under if i == transparent else blend[under * 256 + lit]
            cases = [('colormap.lmp: the light levels', 20,
                      [colormap[20 * 256 + i] for i in pixels]),
                     ('altmap.lmp: tint 0 (red)', 0, [tint[i] for i in pixels]),
                     ('remap.lmp: translation 0, then the light level', 31,
                      [colormap[31 * 256 + remap[i]] for i in pixels]),
                     ('colormap-64.lmp: its light levels', 40,
                      [engine[40 * 256 + i] for i in pixels]),
                     ('tranmap.lmp: the light level, then 66 % over the background', 3,
                      [over(k % width, k // width, i, colormap[3 * 256 + i])
                       for k, i in enumerate(pixels)])]
            for label, at, copy in cases:
                with self.subTest(name=name, label=label):
                    self.assertEqual(self.preview(label, at), painted(copy, pal))
        # packel's PCX, as the kit reads it: its levels, and its blend table,
        # which is mixel's: as over() draws small.png, the last source.
        self.kind('pcx')
        made = native('packel', ['-Wcolormap.pcx', 'pcx', 'small.png'], {'small.png': png})
        rows = bytes(Image.open(io.BytesIO(made['colormap.pcx'])).getdata())
        pal = native('chromo', ['small.png', 'palette.pal'], {'small.png': png})['palette.pal']
        for label, copy in [
                ('colormap.pcx: its light levels', [rows[9 * 256 + i] for i in png_pixels]),
                ('colormap.pcx: its light level, then its blend over the background',
                 [over(k % 17, k // 17, i, rows[9 * 256 + i]) for k, i in enumerate(png_pixels)])]:
            with self.subTest(label):
                self.assertEqual(self.preview(label, 9), painted(copy, pal))
        # A palette is no background, and leaves the one before it; nor is it
        # a picture to preview.
        self.drop('back.pal', sample('sample.pal'), on='preview-drop', settle=False)
        self.assertEqual(self.until('return document.querySelector("#log .bad")').text,
                         'back.pal cannot be the background: it is a palette, not a picture')
        self.assertEqual(self.link('#preview-background-name').text, '320 x 200 pixels')
        self.drop('sample.pal', sample('sample.pal'))
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#preview:not([hidden])'), [])

    def test_preview_is_the_sheets_copy(self):
        # The page's preview and lumpic's sheet draw a copy alike, pixel for
        # pixel: through a light level, and lit then blended over a
        # background. The sheet's one copy stands 8 pixels in from its corner.
        lbm = sample('sample.lbm')
        self.drop('sample.lbm', lbm)
        # The slider starts at full brightness, the level that keeps the
        # most entries as they are: the last of the ramp toward white.
        self.assertEqual(self.link('#preview-level-shown').text, '31 of 0 to 63')
        self.drop('back.lbm', lbm, on='preview-drop', settle=False)
        self.until('return document.querySelector("#preview-background-name").'
                   'textContent === "320 x 200 pixels"')
        files = {'sample.lbm': lbm}
        files.update(native('lumbrel', ['32', 'sample.lbm'], files))
        files.update(native('mixel', ['sample.lbm', 'tranmap.lmp'], files))
        cases = [('colormap.lmp: the light levels', 20, ['-Scolormap.lmp', '-N20']),
                 ('tranmap.lmp: the light level, then 66 % over the background', 3,
                  ['-Stranmap.lmp', '-N0', '-Bsample.lbm', '-Ccolormap.lmp', '-V3'])]
        for label, at, flags in cases:
            with self.subTest(label):
                sheet = native('lumpic', flags + ['sample.lbm', 'sheet.png', 'sample.lbm'],
                               files)['sheet.png']
                copy = Image.open(io.BytesIO(sheet)).convert('RGBA').crop((8, 8, 328, 208))
                self.assertEqual(self.preview(label, at), copy.tobytes())

    def test_page_opened_from_the_disk_says_to_serve_it(self):
        self.browser.get('file://' + os.path.join(os.path.realpath(WEB), 'index.html'))
        said = self.until('return document.querySelector("#kit-state.bad")').text
        self.assertIn('python3 -m http.server -d build/web 8000 --bind 127.0.0.1', said)

    PAINT = [view(3), level(5), palette(77)]

    def click_screen(self, x, y):
        screen = self.link('#screen')
        box = self.browser.execute_script('return arguments[0].getBoundingClientRect()', screen)
        ActionChains(self.browser, duration=0).move_to_element_with_offset(
            screen, (x + 0.5) * box['width'] / 320 - box['width'] / 2,
            (y + 0.5) * box['height'] / 200 - box['height'] / 2).click().pause(0.15).perform()

    def press(self, key):
        ActionChains(self.browser).key_down(key).pause(0.15).key_up(key).pause(0.15).perform()

    def editor_up(self):
        self.until('return window.kit.snapshot() !== null')

    # In map mode colours 5 and 230 (kept under -K224-255) marked, every
    # level and palette entry allowed, G, and the save: as keys and points
    # on the canvas, and as a script.
    RECOMPUTE = ['m', view(5), ' ', view(230), ' ', level(0), 'i', palette(0), 'i', 'g', 'm',
                 's']

    def recompute_on_canvas(self):
        for step in self.RECOMPUTE:
            if isinstance(step, tuple):
                screen = self.link('#screen')
                box = self.browser.execute_script('return arguments[0].getBoundingClientRect()',
                                                  screen)
                ActionChains(self.browser, duration=0).move_to_element_with_offset(
                    screen, (step[0] + 0.5) * box['width'] / 320 - box['width'] / 2,
                    (step[1] + 0.5) * box['height'] / 200 - box['height'] / 2).pause(0.15).perform()
            else:
                self.press(step)
        self.press(Keys.ESCAPE)

    def recompute_script(self):
        return ''.join('move %d %d\n' % step if isinstance(step, tuple)
                       else key('space' if step == ' ' else step) for step in self.RECOMPUTE)

    def test_editor_recomputes_with_the_match_flags(self):
        # The editor's own fields, and "as made": lumbrel's.
        fog = {'FR': '100', 'FG': '100', 'FB': '110', 'K': '224-255', 'E': '0'}
        cases = [('editor', fog, ['-FR100', '-FG100', '-FB110', '-Q', '-K224-255', '-E0']),
                 ('lumbrel', fog, ['-I', '-FR100', '-FG100', '-FB110', '-Q', '-K224-255', '-E0'])]
        for form, fields, flags in cases:
            with self.subTest(form):
                self.setUp()
                self.set_fields(form, fields)
                self.link(f'#{form}-form [name=Q]').click()
                if form == 'lumbrel':
                    self.browser.find_element(
                        By.CSS_SELECTOR, '#lumbrel-form [name=ramps] option[value="-I"]').click()
                    self.link('#editor-form [name=made]').click()
                self.choose(os.path.join(SAMPLES, 'sample.pal'))
                made = self.downloaded(self.link('a.download[data-name="colormap.lmp"]'))
                self.link('figure[data-name="colormap.lmp"] button.edit').click()
                self.editor_up()
                self.recompute_on_canvas()
                saved = self.until('return document.querySelector("#editor-saved a.download")')
                edited = native('tintor', flags + ['sample.pal', 'map.lmp',
                                                   os.path.join(NATIVE, 'font.fnt')],
                                {'sample.pal': sample('sample.pal'), 'map.lmp': made},
                                self.recompute_script() + 'down esc\n')
                self.assertEqual(self.downloaded(saved), edited['map.lmp'])

    def test_editor_boxes_are_checked_before_it_opens(self):
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        made = self.downloaded(self.link('a.download[data-name="colormap.lmp"]'))
        files = {'sample.pal': sample('sample.pal'), 'map.lmp': made}
        font = os.path.join(NATIVE, 'font.fnt')
        # -N within the editor's 128 levels but beyond the map's 64, and a
        # fade colour of two terms: tintor refuses both.
        for fields, box, words in [
                ({'N': '70'}, 'N', 'Ramps over the first levels: a number from 1 to 64, '
                 'the levels of colormap.lmp'),
                ({'N': '', 'FR': '9', 'FG': '9'}, 'FR',
                 'Fade colour: all three terms, each from 0 to 255, or none')]:
            with self.subTest(fields=fields):
                args = ['-%s%s' % item for item in fields.items() if item[1]]
                refused = run_native(NATIVE, 'tintor', args + ['sample.pal', 'map.lmp', font],
                                     files, 'down esc\n')
                self.assertNotEqual(refused['status'], 0)
                self.set_fields('editor', fields)
                self.browser.execute_script(
                    'document.querySelector("#editor-state").textContent = ""')
                self.link('figure[data-name="colormap.lmp"] button.edit').click()
                self.until('return document.querySelector("#editor-state.bad")?.textContent')
                self.assertEqual(self.browser.execute_script(
                    'return document.querySelector(arguments[0]).textContent',
                    f'#editor-form .problem[data-for="{box}"]'), words)
                self.assertEqual(self.browser.execute_script('return kit.snapshot()'), None)
        # Mended, the editor opens.
        self.set_fields('editor', {'FR': '', 'FG': ''})
        self.link('figure[data-name="colormap.lmp"] button.edit').click()
        self.editor_up()
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '.problem'), [])

    def test_preview_shows_the_editors_recomputation_when_it_ends(self):
        lbm = sample('sample.lbm')
        self.drop('sample.lbm', lbm)
        pal = native('chromo', ['sample.lbm', 'palette.pal'], {'sample.lbm': lbm})['palette.pal']
        made = self.downloaded(self.link('a.download[data-name="colormap.lmp"]'))
        self.link('figure[data-name="colormap.lmp"] button.edit').click()
        self.editor_up()
        self.recompute_on_canvas()
        saved = self.downloaded(self.until(
            'return document.querySelector("#editor-saved a.download")'))
        self.until('return document.body.dataset.busy === "0"')
        # Every level G changed, as the editor saved it (sample.lbm holds
        # every entry).
        changed = [n for n in range(len(saved) // 256)
                   if saved[256 * n:256 * n + 256] != made[256 * n:256 * n + 256]]
        self.assertNotEqual(changed, [])
        pixels = lbm_rows(lbm)
        for n in changed:
            with self.subTest(level=n):
                self.assertEqual(self.preview('colormap.lmp: the light levels', n),
                                 painted([saved[256 * n + i] for i in pixels], pal))

    def edit_and_end(self, figure, paint):
        """Edit on a table's figure, the paint clicks (or none) and Esc."""
        self.link(f'figure[data-name="{figure}"] button.edit').click()
        self.editor_up()
        for point in paint:
            self.click_screen(*point)
        if paint:
            self.press(' ')
            self.until('return document.body.dataset.kept')
        self.press(Keys.ESCAPE)
        self.until('return document.body.dataset.busy === "0" && '
                   'document.querySelector("#editor-state").textContent === "The editor has ended."')

    def offered(self, source):
        return self.link(f'#kept .kept[data-name="colormap.lmp"][data-source="{source}"]')

    def test_each_source_keeps_its_own_edits(self):
        gpl = os.path.join(tempfile.mkdtemp(dir=self.downloads.name), 'Plasma.gpl')
        with open(gpl, 'w') as f:
            f.write('GIMP Palette\nName: Plasma\n#\n' + ''.join(
                '%d %d %d\n' % (i, (i * 7) % 256, 255 - i) for i in range(256)))
        sources = [(os.path.join(SAMPLES, 'sample.pal'), 'sample.pal'), (gpl, 'Plasma.gpl')]
        edited = {}
        for path, name in sources:
            self.choose(path)
            made = self.downloaded(self.link('a.download[data-name="colormap.lmp"]'))
            with open(path, 'rb') as f:
                edited[name] = native('tintor', [name, 'map.lmp', os.path.join(NATIVE, 'font.fnt')],
                                      {name: f.read(), 'map.lmp': made},
                                      ''.join(click(point) for point in self.PAINT) + key('space') +
                                      'down esc\n')['map.lmp.save']
            # The second palette's map opened and left as it was first: the
            # first palette's edits stay.
            if name == 'Plasma.gpl':
                self.edit_and_end('colormap.lmp', [])
                self.assertIn('colormap.lmp of sample.pal: unsaved edits',
                              self.offered('sample.pal').text)
            self.edit_and_end('colormap.lmp', self.PAINT)
        self.assertNotEqual(edited['sample.pal'], edited['Plasma.gpl'])
        self.browser.refresh()
        self.until('return document.body.dataset.busy === "0"')
        for _, name in sources:
            with self.subTest(name):
                offered = self.offered(name)
                self.assertIn(f'colormap.lmp of {name}: unsaved edits', offered.text)
                link = offered.find_element(By.CSS_SELECTOR, 'a.download')
                self.assertEqual(self.downloaded(link), edited[name])

    def test_edits_kept_under_a_name_alone_are_carried_over(self):
        palette = sample('sample.pal')
        made = native('lumbrel', ['8', 'sample.pal'], {'sample.pal': palette})['colormap.lmp']
        working = bytes([7]) + made[1:]
        # The store as the page's first version left it: a record per name.
        self.browser.execute_async_script(
            'const [pal, base, working, done] = arguments;'
            'const bytes = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));'
            'indexedDB.deleteDatabase("colormap-kit").onsuccess = () => {'
            '  const open = indexedDB.open("colormap-kit", 1);'
            '  open.onupgradeneeded = () =>'
            '    open.result.createObjectStore("edits", {keyPath: "name"});'
            '  open.onsuccess = () => {'
            '    const edits = open.result.transaction("edits", "readwrite").objectStore("edits");'
            '    const put = edits.put({'
            '      name: "colormap.lmp", base: bytes(base), working: bytes(working), saved: null,'
            '      time: Date.now(), paletteName: "sample.pal", palette: bytes(pal)});'
            '    put.onsuccess = () => { open.result.close(); done(); }; }; };',
            *(base64.b64encode(data).decode() for data in (palette, made, working)))
        for _ in range(2):  # carried over, and there on the next visit too
            self.browser.refresh()
            self.until('return document.body.dataset.busy === "0"')
            offered = self.offered('sample.pal')
            self.assertIn('colormap.lmp of sample.pal: unsaved edits', offered.text)
            self.assertEqual(self.downloaded(offered.find_element(By.CSS_SELECTOR, 'a.download')),
                             working)
        # Opened in the editor, it is edited with the palette it was kept with.
        offered.find_element(By.CSS_SELECTOR, 'button.take').click()
        self.editor_up()
        self.assertEqual(self.browser.execute_script(
            'return Array.from(kit.snapshot().bytes.slice(0, 4))'), list(working[:4]))

    def test_edits_are_kept_over_a_reload(self):
        self.choose(os.path.join(SAMPLES, 'sample.pal'))
        made = self.downloaded(self.link('a.download[data-name="colormap.lmp"]'))
        self.link('figure[data-name="colormap.lmp"] button.edit').click()
        self.editor_up()
        for point in self.PAINT:
            self.click_screen(*point)
        self.press(' ')
        self.until('return document.body.dataset.kept')

        edited = native('tintor', ['sample.pal', 'map.lmp', os.path.join(NATIVE, 'font.fnt')],
                        {'sample.pal': sample('sample.pal'), 'map.lmp': made},
                        ''.join(click(point) for point in self.PAINT) + key('space') + 'down esc\n')
        self.assertNotEqual(edited['map.lmp.save'], made)

        self.browser.refresh()
        self.until('return document.body.dataset.busy === "0"')
        offered = self.link('#kept .kept[data-name="colormap.lmp"]')
        self.assertIn('unsaved edits', offered.text)
        self.assertEqual(self.downloaded(offered.find_element(By.CSS_SELECTOR, 'a.download')),
                         edited['map.lmp.save'])

        # Taken into the editor and saved there: the download is the edits.
        offered.find_element(By.CSS_SELECTOR, 'button.take').click()
        self.editor_up()
        self.press('s')
        self.press(Keys.ESCAPE)
        saved = self.until('return document.querySelector("#editor-saved a.download")')
        self.assertEqual(self.downloaded(saved), edited['map.lmp.save'])
        # What was saved is offered on the next visit too.
        self.browser.refresh()
        self.until('return document.body.dataset.busy === "0"')
        offered = self.link('#kept .kept[data-name="colormap.lmp"]')
        self.assertIn('saved', offered.text)
        self.assertEqual(self.downloaded(offered.find_element(By.CSS_SELECTOR, 'a.download')),
                         edited['map.lmp.save'])


if __name__ == '__main__':
    unittest.main()
