// window.kit, the page's one way to run the kit: the WebAssembly compiled
// once, and a fresh instance of it for every run, so no tool's state
// outlives its run. Follows the module's factory (KitModule) in the same
// script, a classic one as emscripten writes it.
(() => {
  'use strict';

  const TABLE_BYTES = 65536;  // one of mixel's tables
  const LEVELS_BYTES = 32768;  // lumbrel's levels: 128 rows of 256 colours

  // In a worker (made by the page below): the compiled module comes first,
  // made at once into the instance that builds every share of mixel's
  // tables (the settings' record and the opacities) or of lumbrel's levels
  // (the record and the colours, first to last) asked of this worker, each
  // answered with its id.
  if (typeof document === 'undefined') {
    let builder = null;
    self.onmessage = ({ data }) => {
      if (data.module) {
        builder = new Promise((resolve, reject) => {
          KitModule({
            noInitialRun: true,
            instantiateWasm: (imports, receive) => {
              WebAssembly.instantiate(data.module, imports).then(receive, reject);
              return {};
            },
            onAbort: reject,
            print: () => {},
            printErr: () => {},
          }).then(resolve, reject);
        });
        return;
      }
      const { id, record, opacities, colors } = data;
      builder.then((module) => {
        // Each place asked for before the view of memory is taken: asking
        // may grow the memory, which leaves an older view empty.
        let tables;
        if (colors) {
          module.HEAPU8.set(record, module._KitShareLevelsRecord());
          const at = module._KitBuildLevelsShare(colors[0], colors[1]);
          tables = module.HEAPU8.slice(at, at + LEVELS_BYTES);
        } else {
          const recordAt = module._KitShareRecord();
          module.HEAPU8.set(record, recordAt);
          const opacitiesAt = module._KitShareOpacities(opacities.length);
          module.HEAP32.set(opacities, opacitiesAt >> 2);
          const at = module._KitBuildShare();
          tables = module.HEAPU8.slice(at, at + opacities.length * TABLE_BYTES);
        }
        self.postMessage({ id, tables }, [tables.buffer]);
      }).catch((error) => self.postMessage({ id, error: String(error) }));
    };
    return;
  }

  const TOOLS = ['chromo', 'lumbrel', 'lumpic', 'mixel', 'packel', 'rampel', 'tintor'];
  const WORK = '/work';           // the run's working folder: its files in and out
  const SCRIPT = '/kit/script';   // the script of a headless run
  // kit.picture's program, its file image and the record it writes there.
  const PICTURE = 'picture';
  const IMAGE = '/kit/image';
  const RECORD = 'picture.record';

  const scriptUrl = (document.currentScript && document.currentScript.src) || location.href;
  const wasmUrl = new URL('kit.wasm', scriptUrl).href;
  let compiled = null;
  let current = null;  // the run going on, from kit.run's call to its end

  const compile = () => {
    const response = fetch(wasmUrl, { credentials: 'same-origin' }).then((r) => {
      if (!r.ok) throw new Error(`cannot load ${wasmUrl}: ${r.status}`);
      return r;
    });
    const streamed = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(response.then((r) => r.clone()))
      : Promise.reject(new Error('no streaming'));
    // Served with another type than application/wasm: compiled whole.
    return streamed.catch(() => response.then((r) => r.arrayBuffer())
      .then((bytes) => WebAssembly.compile(bytes)))
      .then((module) => { compiled = module; });
  };

  // ---- the workers -----------------------------------------------------------

  // How many workers share mixel's tables or lumbrel's levels with the
  // run's own instance: as
  // many as the native run's threads, four, where the machine has a
  // processor for each beside the page's own.
  const WORKERS = Math.min(4, Math.max(1, (navigator.hardwareConcurrency || 2) - 1));
  let pool;  // made at the first run that shares; null where none can be had
  let jobs = 0;

  const giveUpWorkers = () => {
    for (const worker of pool || []) worker.terminate();
    pool = null;
  };

  // A page opened from a file, or a browser without workers, has none.
  const workers = () => {
    if (pool === undefined) {
      pool = [];
      try {
        while (pool.length < WORKERS) {
          const worker = new Worker(scriptUrl);
          pool.push(worker);
          worker.postMessage({ module: compiled });
        }
      } catch (e) {
        giveUpWorkers();
      }
    }
    return pool;
  };

  // One worker's share (its record and opacities, or record and colours);
  // an answer to a job of a run let go is not this one's.
  const ask = (worker, job) => new Promise((resolve, reject) => {
    const id = ++jobs;
    worker.onmessage = ({ data }) => {
      if (data.id !== id) return;
      if (data.tables) resolve(data.tables);
      else reject(new Error(data.error));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error(event.message || 'a worker failed'));
    };
    worker.postMessage({ id, ...job });
  });

  // A run's side (Module.kitShare): the first tables asked for cut into runs
  // of opacities, or the first colours of the levels into runs of colours,
  // one a worker, the last part left to the run itself; collect gives the
  // workers' parts in their order (tables, or levels with the colours they
  // fill, first to end), or null when a share failed, and from then on no
  // worker is asked.
  const sharing = () => {
    let shares = Promise.resolve(null);
    const share = (asked, whole) => {
      shares = Promise.all(asked).then((parts) => {
        if (!whole(parts)) throw new Error('a share of another size');
        return parts;
      }).catch(() => {
        giveUpWorkers();
        return null;
      });
    };
    const handOut = (record, opacities) => {
      const team = workers();
      if (!team || opacities.length < 2) return 0;
      const cut = (k) => Math.floor((k * opacities.length) / (team.length + 1));
      const given = cut(team.length);
      const asked = [];
      team.forEach((worker, k) => {
        const part = opacities.slice(cut(k), cut(k + 1));
        if (part.length) asked.push(ask(worker, { record, opacities: part }));
      });
      share(asked, (parts) => parts.reduce((sum, part) => sum + part.length, 0) ===
        given * TABLE_BYTES);
      return given;
    };
    const handOutLevels = (record) => {
      const team = workers();
      if (!team) return 0;
      const cut = (k) => Math.floor((k * 256) / (team.length + 1));
      share(team.map((worker, k) => ask(worker, { record, colors: [cut(k), cut(k + 1) - 1] })
        .then((levels) => ({ first: cut(k), end: cut(k + 1), levels }))),
      (parts) => parts.every((part) => part.levels.length === LEVELS_BYTES));
      return cut(team.length);
    };
    return { handOut, handOutLevels, collect: () => shares };
  };

  // The memory file system grows a file past 1 MB by an eighth at a time,
  // each step a copy of the whole: mixel's 6.5 MB of tables, written in
  // pieces, would be copied some sixteen times. Doubled at any size, as it
  // is below 1 MB, a file is copied a few times at most.
  const growFilesByDoubling = (FS) => {
    const memfs = FS.filesystems.MEMFS;
    const expand = memfs.expandFileStorage;
    memfs.expandFileStorage = (node, capacity) => {
      const had = node.contents ? node.contents.length : 0;
      expand.call(memfs, node, had < capacity ? Math.max(capacity, 2 * had) : capacity);
    };
  };

  const decode = (bytes) => new TextDecoder('utf-8').decode(new Uint8Array(bytes));

  const makeFolders = (FS, path) => {
    let at = '';
    for (const part of path.split('/').slice(0, -1)) {
      at += (at ? '/' : '') + part;
      try { FS.mkdir(`${WORK}/${at}`); } catch (e) { /* there already */ }
    }
  };

  // Every file under the working folder that is new or differs from what
  // was given.
  const changedFiles = (FS, given) => {
    const out = {};
    const walk = (folder, prefix) => {
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..') continue;
        const path = `${folder}/${name}`;
        const { mode } = FS.stat(path);
        if (FS.isDir(mode)) {
          walk(path, `${prefix}${name}/`);
        } else if (FS.isFile(mode)) {
          const bytes = FS.readFile(path);
          const before = given[prefix + name];
          if (!before || before.length !== bytes.length ||
              !before.every((b, i) => b === bytes[i])) {
            out[prefix + name] = bytes;
          }
        }
      }
    };
    walk(WORK, '');
    return out;
  };

  // Why the run's folder cannot hold a file of the name, one of those
  // given; null when it can.
  const nameRefusal = (name, given) => {
    let why = null;
    const parts = name.split('/');
    if (name.includes('\0')) {
      why = 'it holds a NUL character';
    } else if (parts.includes('')) {
      why = 'it has an empty part (it is empty, or a "/" is at its start, at its end or doubled)';
    } else if (parts.includes('.') || parts.includes('..')) {
      why = 'it has a part "." or ".."';
    } else {
      for (let i = 1; i < parts.length && !why; i++) {
        const folder = parts.slice(0, i).join('/');
        if (Object.prototype.hasOwnProperty.call(given, folder)) {
          why = `"${folder}" is a file given too, not a folder`;
        }
      }
    }
    return why && `the run's folder cannot hold a file named ${JSON.stringify(name)}: ${why}`;
  };

  const addLine = (bytes, text) => {
    for (const byte of new TextEncoder().encode(`${text}\n`)) bytes.push(byte);
  };

  // The run from kit.run's (or kit.picture's) call to its end: it holds the
  // one-run lock (current) until it settles, and then nothing of its
  // instance is held. setUp(module) readies what else the run takes, its
  // folder made.
  const startRun = (tool, args, given, setUp, resolve, reject) => {
    const stdout = [];
    const stderr = [];
    const going = { module: null, started: false, stopAsked: false, ended: false, letGo: 0 };
    current = going;

    // Frees the lock and lets go of the instance; gives the instance.
    const end = () => {
      going.ended = true;
      if (current === going) current = null;
      clearTimeout(going.letGo);
      const { module } = going;
      going.module = null;
      if (module && module.kitRelease) module.kitRelease();
      return module;
    };
    const finish = (status) => {
      if (going.ended) return;
      const module = end();
      let out = {};
      try { out = changedFiles(module.FS, given); } catch (e) { /* no files made */ }
      // stdout as text, and as the bytes written for a tool that writes
      // a file to "-".
      resolve({ status, stdout: decode(stdout), stdoutBytes: new Uint8Array(stdout),
        stderr: decode(stderr), files: out });
    };
    going.fail = (what) => {
      if (going.ended) return;
      addLine(stderr, `The run stopped: ${what}`);
      finish(134);
    };
    // Asked as the window's close, as soon as the program is there to be
    // told; a run that does not end by itself within a second of it is let
    // go where it waits.
    const askToEnd = () => {
      going.module._KitAskToEnd();
      if (!going.letGo) going.letGo = setTimeout(() => finish(null), 1000);
    };
    going.stop = () => {
      going.stopAsked = true;
      if (going.started) askToEnd();
    };

    const launch = () => {
      const Module = {
        thisProgram: tool,
        arguments: args,
        kitShare: sharing(),
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(compiled, imports).then((made) => {
            // The program runs up to its first wait (unless the run failed
            // meanwhile).
            if (!going.ended) receive(made);
          }).catch(going.fail);
          return {};
        },
        preRun: [(module) => {
          const { FS } = module;
          growFilesByDoubling(FS);
          FS.mkdir(WORK);
          for (const name of Object.keys(given)) {
            makeFolders(FS, name);
            FS.writeFile(`${WORK}/${name}`, given[name]);
          }
          FS.chdir(WORK);
          FS.init(() => null,
            (b) => { if (b !== null) stdout.push(b); },
            (b) => { if (b !== null) stderr.push(b); });
          setUp(module);
        }],
        onRuntimeInitialized: () => {
          going.started = true;
          if (going.stopAsked) askToEnd();
        },
        onExit: finish,
        onAbort: going.fail,
        print: () => {},
        printErr: () => {},
      };
      going.module = Module;
      try {
        KitModule(Module).catch(going.fail);
      } catch (error) {
        going.fail(error);
      }
    };
    // Launched in a task of its own: the browser gives back the memory of
    // ended runs only between tasks, so runs each asked for as the one
    // before settles, through promises alone, would run out of memories.
    kit.ready.then(() => { setTimeout(launch, 0); }, (error) => {
      end();
      reject(error);
    });
  };

  // Runs a tool with the arguments on the files (names to Uint8Array),
  // headless with options.script as its input script, or as options.headless
  // asks, else on the canvas; resolves to {status, stdout, stdoutBytes,
  // stderr, files} when the run ends (status null for a run let go where it
  // waited). A call the kit cannot run is refused at once.
  const run = (tool, args, files, options) => {
    options = options || {};
    files = files || {};
    args = (args || []).map(String);
    if (!TOOLS.includes(tool)) {
      return Promise.reject(new Error(`no tool named ${tool} (one of ${TOOLS.join(', ')})`));
    }
    if (args.some((arg) => arg.includes('\0'))) {
      return Promise.reject(new Error('an argument cannot hold a NUL character'));
    }
    const refusal = Object.keys(files).map((name) => nameRefusal(name, files)).find(Boolean);
    if (refusal) return Promise.reject(new Error(refusal));
    if (current) return Promise.reject(new Error('a run is going on'));
    return new Promise((resolve, reject) => {
      const given = {};
      for (const name of Object.keys(files)) given[name] = new Uint8Array(files[name]);
      startRun(tool, args, given, (module) => {
        if (typeof options.script === 'string') {
          module.FS.writeFile(SCRIPT, options.script);
          module.ENV.COLORMAP_KIT_SCRIPT = SCRIPT;
        }
        if (options.headless) module.ENV.COLORMAP_KIT_HEADLESS = '1';
      }, resolve, reject);
    });
  };

  // Why the reader refused a file: its "name: reason" line where it gives
  // one, else the last line it wrote.
  const readerReason = (result) => {
    const lines = result.stderr.split('\n').map((line) => line.trim()).filter(Boolean);
    const own = lines.filter((line) => line.startsWith(`${PICTURE}: `));
    if (own.length) return own[own.length - 1].slice(PICTURE.length + 2);
    return lines.pop() || `the reader ended with status ${result.status}`;
  };

  // A file image (a Uint8Array) read by the kit's reader of pictures and
  // palettes, as the tools read their input, the name used only in its
  // messages: resolves to {width, height, palette, pixels}, the palette's
  // 768 bytes and the width x height pixels, rows from the top (none, and
  // a size of 0 x 0, for a palette alone); a file it refuses rejects with
  // its reason. A run as kit.run's, under the same lock.
  const picture = (name, bytes) => {
    name = String(name);
    if (name.includes('\0')) {
      return Promise.reject(new Error('a name cannot hold a NUL character'));
    }
    if (current) return Promise.reject(new Error('a run is going on'));
    const image = new Uint8Array(bytes);
    return new Promise((resolve, reject) => {
      startRun(PICTURE, [name, IMAGE, RECORD], {}, (module) => {
        module.FS.writeFile(IMAGE, image);
      }, resolve, reject);
    }).then((result) => {
      const record = result.files[RECORD];
      if (result.status !== 0 || !record) throw new Error(readerReason(result));
      const size = new DataView(record.buffer, record.byteOffset, 8);
      return { width: size.getUint32(0, true), height: size.getUint32(4, true),
        palette: record.slice(8, 776), pixels: record.slice(776) };
    });
  };

  // The colormap of the editor running on the canvas, unsaved edits in:
  // {name, bytes}, or null.
  const snapshot = () => {
    const module = current && current.started && current.module;
    if (!module) return null;
    const at = module._KitColormapSnapshot();
    if (!at) return null;
    const size = module._KitColormapSnapshotBytes();
    return { name: module.UTF8ToString(module._KitColormapName()),
      bytes: module.HEAPU8.slice(at, at + size) };
  };

  const stop = () => {
    if (current) current.stop();
  };

  // A failure of the program, or of its side in this script, inside a
  // browser callback (an input handler, a frame, the end of a wait) reaches
  // the page as an error: it ends the run.
  window.addEventListener('error', (event) => {
    const ours = event.error instanceof WebAssembly.RuntimeError || event.filename === scriptUrl;
    if (current && ours) {
      current.fail(event.error || event.message);
    }
  });

  const kit = { tools: TOOLS.slice(), run, picture, snapshot, stop };
  kit.ready = compile().then(() => kit);
  window.kit = kit;
})();
