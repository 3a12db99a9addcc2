// window.kit, the page's one way to run the kit: the WebAssembly compiled
// once, and a fresh instance of it for every run, so no tool's state
// outlives its run. Follows the module's factory (KitModule) in the same
// script.
(function () {
  'use strict';

  var TOOLS = ['chromo', 'lumbrel', 'lumpic', 'mixel', 'tintor'];
  var WORK = '/work';           // the run's working folder: its files in and out
  var SCRIPT = '/kit/script';   // the script of a headless run
  // kit.picture's program, its file image and the record it writes there.
  var PICTURE = 'picture';
  var IMAGE = '/kit/image';
  var RECORD = 'picture.record';

  var scriptUrl = (document.currentScript && document.currentScript.src) || location.href;
  var wasmUrl = new URL('kit.wasm', scriptUrl).href;
  var compiled = null;
  var current = null;  // the run going on, from kit.run's call to its end

  function compile() {
    var response = fetch(wasmUrl, {credentials: 'same-origin'}).then(function (r) {
      if (!r.ok) throw new Error('cannot load ' + wasmUrl + ': ' + r.status);
      return r;
    });
    var streamed = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(response.then(function (r) { return r.clone(); }))
      : Promise.reject(new Error('no streaming'));
    return streamed.catch(function () {
      // Served with another type than application/wasm: compiled whole.
      return response.then(function (r) { return r.arrayBuffer(); })
        .then(function (bytes) { return WebAssembly.compile(bytes); });
    }).then(function (module) { compiled = module; });
  }

  function decode(bytes) {
    return new TextDecoder('utf-8').decode(new Uint8Array(bytes));
  }

  function makeFolders(FS, path) {
    var parts = path.split('/').slice(0, -1);
    var at = '';
    parts.forEach(function (part) {
      at += (at ? '/' : '') + part;
      try { FS.mkdir(WORK + '/' + at); } catch (e) { /* there already */ }
    });
  }

  // Every file under the working folder that is new or differs from what
  // was given.
  function changedFiles(FS, given) {
    var out = {};
    (function walk(folder, prefix) {
      FS.readdir(folder).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = folder + '/' + name;
        var mode = FS.stat(path).mode;
        if (FS.isDir(mode)) {
          walk(path, prefix + name + '/');
        } else if (FS.isFile(mode)) {
          var bytes = FS.readFile(path);
          var before = given[prefix + name];
          if (!before || before.length !== bytes.length ||
              !before.every(function (b, i) { return b === bytes[i]; })) {
            out[prefix + name] = bytes;
          }
        }
      });
    })(WORK, '');
    return out;
  }

  // Why the run's folder cannot hold a file of the name, one of those
  // given; null when it can.
  function nameRefusal(name, given) {
    var why = null;
    var parts = name.split('/');
    if (name.indexOf('\0') >= 0) {
      why = 'it holds a NUL character';
    } else if (parts.indexOf('') >= 0) {
      why = 'it has an empty part (it is empty, or a "/" is at its start, at its end or doubled)';
    } else if (parts.indexOf('.') >= 0 || parts.indexOf('..') >= 0) {
      why = 'it has a part "." or ".."';
    } else {
      for (var i = 1; i < parts.length && !why; i++) {
        var folder = parts.slice(0, i).join('/');
        if (Object.prototype.hasOwnProperty.call(given, folder)) {
          why = '"' + folder + '" is a file given too, not a folder';
        }
      }
    }
    return why && 'the run\'s folder cannot hold a file named ' + JSON.stringify(name) + ': ' + why;
  }

  function addLine(bytes, text) {
    var line = new TextEncoder().encode(text + '\n');
    for (var i = 0; i < line.length; i++) bytes.push(line[i]);
  }

  // The run from kit.run's (or kit.picture's) call to its end: it holds the
  // one-run lock (current) until it settles, and then nothing of its
  // instance is held. setUp(module) readies what else the run takes, its
  // folder made.
  function startRun(tool, args, given, setUp, resolve, reject) {
    var stdout = [], stderr = [];
    var going = {module: null, started: false, stopAsked: false, ended: false, letGo: 0};
    current = going;

    // Frees the lock and lets go of the instance; gives the instance.
    function end() {
      going.ended = true;
      if (current === going) current = null;
      clearTimeout(going.letGo);
      var module = going.module;
      going.module = null;
      if (module && module.kitRelease) module.kitRelease();
      return module;
    }
    function finish(status) {
      if (going.ended) return;
      var module = end();
      var out = {};
      try { out = changedFiles(module.FS, given); } catch (e) { /* no files made */ }
      // stdout as text, and as the bytes written for a tool that writes
      // a file to "-".
      resolve({status: status, stdout: decode(stdout), stdoutBytes: new Uint8Array(stdout),
               stderr: decode(stderr), files: out});
    }
    going.fail = function (what) {
      if (going.ended) return;
      addLine(stderr, 'The run stopped: ' + what);
      finish(134);
    };
    // Asked as the window's close, as soon as the program is there to be
    // told; a run that does not end by itself within a second of it is let
    // go where it waits.
    function askToEnd() {
      going.module._KitAskToEnd();
      if (!going.letGo) going.letGo = setTimeout(function () { finish(null); }, 1000);
    }
    going.stop = function () {
      going.stopAsked = true;
      if (going.started) askToEnd();
    };

    function launch() {
      var Module = {
        thisProgram: tool,
        arguments: args,
        instantiateWasm: function (imports, receive) {
          WebAssembly.instantiate(compiled, imports).then(function (made) {
            // The program runs up to its first wait (unless the run failed
            // meanwhile).
            if (!going.ended) receive(made);
          }).catch(going.fail);
          return {};
        },
        preRun: [function (module) {
          var FS = module.FS;
          FS.mkdir(WORK);
          Object.keys(given).forEach(function (name) {
            makeFolders(FS, name);
            FS.writeFile(WORK + '/' + name, given[name]);
          });
          FS.chdir(WORK);
          FS.init(function () { return null; },
                  function (b) { if (b !== null) stdout.push(b); },
                  function (b) { if (b !== null) stderr.push(b); });
          setUp(module);
        }],
        onRuntimeInitialized: function () {
          going.started = true;
          if (going.stopAsked) askToEnd();
        },
        onExit: finish,
        onAbort: going.fail,
        print: function () {},
        printErr: function () {},
      };
      going.module = Module;
      try {
        KitModule(Module).catch(going.fail);
      } catch (error) {
        going.fail(error);
      }
    }
    // Launched in a task of its own: the browser gives back the memory of
    // ended runs only between tasks, so runs each asked for as the one
    // before settles, through promises alone, would run out of memories.
    kit.ready.then(function () { setTimeout(launch, 0); }, function (error) {
      end();
      reject(error);
    });
  }

  // Runs a tool with the arguments on the files (names to Uint8Array),
  // headless with options.script as its input script, or as options.headless
  // asks, else on the canvas; resolves to {status, stdout, stdoutBytes,
  // stderr, files} when the run ends (status null for a run let go where it
  // waited). A call the kit cannot run is refused at once.
  function run(tool, args, files, options) {
    options = options || {};
    files = files || {};
    args = (args || []).map(String);
    if (TOOLS.indexOf(tool) < 0) {
      return Promise.reject(new Error('no tool named ' + tool + ' (one of ' + TOOLS.join(', ') + ')'));
    }
    if (args.some(function (arg) { return arg.indexOf('\0') >= 0; })) {
      return Promise.reject(new Error('an argument cannot hold a NUL character'));
    }
    var refusal = Object.keys(files).map(function (name) { return nameRefusal(name, files); })
      .filter(Boolean)[0];
    if (refusal) return Promise.reject(new Error(refusal));
    if (current) return Promise.reject(new Error('a run is going on'));
    return new Promise(function (resolve, reject) {
      var given = {};
      Object.keys(files).forEach(function (name) { given[name] = new Uint8Array(files[name]); });
      startRun(tool, args, given, function (module) {
        if (typeof options.script === 'string') {
          module.FS.writeFile(SCRIPT, options.script);
          module.ENV.COLORMAP_KIT_SCRIPT = SCRIPT;
        }
        if (options.headless) module.ENV.COLORMAP_KIT_HEADLESS = '1';
      }, resolve, reject);
    });
  }

  // Why the reader refused a file: its "name: reason" line where it gives
  // one, else the last line it wrote.
  function readerReason(result) {
    var lines = result.stderr.split('\n').map(function (line) { return line.trim(); })
      .filter(Boolean);
    var own = lines.filter(function (line) { return line.indexOf(PICTURE + ': ') === 0; });
    if (own.length) return own[own.length - 1].slice(PICTURE.length + 2);
    return lines.pop() || 'the reader ended with status ' + result.status;
  }

  // A file image (a Uint8Array) read by the kit's reader of pictures and
  // palettes, as the tools read their input, the name used only in its
  // messages: resolves to {width, height, palette, pixels}, the palette's
  // 768 bytes and the width x height pixels, rows from the top (none, and
  // a size of 0 x 0, for a palette alone); a file it refuses rejects with
  // its reason. A run as kit.run's, under the same lock.
  function picture(name, bytes) {
    name = String(name);
    if (name.indexOf('\0') >= 0) {
      return Promise.reject(new Error('a name cannot hold a NUL character'));
    }
    if (current) return Promise.reject(new Error('a run is going on'));
    var image = new Uint8Array(bytes);
    return new Promise(function (resolve, reject) {
      startRun(PICTURE, [name, IMAGE, RECORD], {}, function (module) {
        module.FS.writeFile(IMAGE, image);
      }, resolve, reject);
    }).then(function (result) {
      var record = result.files[RECORD];
      if (result.status !== 0 || !record) throw new Error(readerReason(result));
      var size = new DataView(record.buffer, record.byteOffset, 8);
      return {width: size.getUint32(0, true), height: size.getUint32(4, true),
              palette: record.slice(8, 776), pixels: record.slice(776)};
    });
  }

  // The colormap of the editor running on the canvas, unsaved edits in:
  // {name, bytes}, or null.
  function snapshot() {
    var module = current && current.started && current.module;
    if (!module) return null;
    var at = module._KitColormapSnapshot();
    if (!at) return null;
    var size = module._KitColormapSnapshotBytes();
    return {name: module.UTF8ToString(module._KitColormapName()),
            bytes: module.HEAPU8.slice(at, at + size)};
  }

  function stop() {
    if (current) current.stop();
  }

  // A failure of the program, or of its side in this script, inside a
  // browser callback (an input handler, a frame, the end of a wait) reaches
  // the page as an error: it ends the run.
  window.addEventListener('error', function (event) {
    if (current && (event.error instanceof WebAssembly.RuntimeError || event.filename === scriptUrl)) {
      current.fail(event.error || event.message);
    }
  });

  var kit = {tools: TOOLS.slice(), run: run, picture: picture, snapshot: snapshot, stop: stop};
  kit.ready = compile().then(function () { return kit; });
  window.kit = kit;
})();
