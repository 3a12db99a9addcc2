// window.kit, the page's one way to run the kit: the WebAssembly compiled
// once, and a fresh instance of it for every run, so no tool's state
// outlives its run. Follows the module's factory (KitModule) in the same
// script.
(function () {
  'use strict';

  var TOOLS = ['chromo', 'lumbrel', 'lumpic', 'mixel', 'tintor'];
  var WORK = '/work';           // the run's working folder: its files in and out
  var SCRIPT = '/kit/script';   // the script of a headless run

  var scriptUrl = (document.currentScript && document.currentScript.src) || location.href;
  var wasmUrl = new URL('kit.wasm', scriptUrl).href;
  var compiled = null;
  var current = null;  // the run going on: {module, finish, stop}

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

  // Runs a tool with the arguments on the files (names to Uint8Array),
  // headless with options.script as its input script, or as options.headless
  // asks, else on the canvas; resolves to {status, stdout, stdoutBytes,
  // stderr, files} when the run ends (status null for a run stopped from
  // outside).
  function run(tool, args, files, options) {
    options = options || {};
    files = files || {};
    if (TOOLS.indexOf(tool) < 0) {
      return Promise.reject(new Error('no tool named ' + tool + ' (one of ' + TOOLS.join(', ') + ')'));
    }
    if (current) return Promise.reject(new Error('a run is going on'));
    var given = {};
    Object.keys(files).forEach(function (name) { given[name] = new Uint8Array(files[name]); });
    return kit.ready.then(function () {
      return new Promise(function (resolve) {
        var stdout = [], stderr = [];
        var instance = null;
        var ended = false;
        function finish(status) {
          if (ended) return;
          ended = true;
          current = null;
          var out = {};
          try { out = changedFiles(instance.FS, given); } catch (e) { /* no files made */ }
          // stdout as text, and as the bytes written for a tool that writes
          // a file to "-".
          resolve({status: status, stdout: decode(stdout), stdoutBytes: new Uint8Array(stdout),
                   stderr: decode(stderr), files: out});
        }
        var Module = {
          thisProgram: tool,
          arguments: (args || []).map(String),
          instantiateWasm: function (imports, receive) {
            WebAssembly.instantiate(compiled, imports).then(function (made) { receive(made); });
            return {};
          },
          preRun: [function (module) {
            instance = module;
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
            if (typeof options.script === 'string') {
              FS.writeFile(SCRIPT, options.script);
              module.ENV.COLORMAP_KIT_SCRIPT = SCRIPT;
            }
            if (options.headless) module.ENV.COLORMAP_KIT_HEADLESS = '1';
          }],
          onExit: finish,
          onAbort: function (what) {
            var line = 'The run stopped: ' + what + '\n';
            for (var i = 0; i < line.length; i++) stderr.push(line.charCodeAt(i) & 0xFF);
            finish(134);
          },
          print: function () {},
          printErr: function () {},
        };
        current = {
          module: Module,
          finish: finish,
          stop: function () {
            // Asked as the window's close first; a run that does not end
            // by itself is left where it waits and let go.
            if (instance && instance._KitAskToEnd) instance._KitAskToEnd();
            setTimeout(function () {
              if (ended) return;
              if (instance && instance.kitPage) instance.kitPage.stopped = true;
              if (instance && instance._KitLetGo) instance._KitLetGo();
              finish(null);
            }, 1000);
          },
        };
        KitModule(Module).catch(function (error) {
          var line = String(error) + '\n';
          for (var i = 0; i < line.length; i++) stderr.push(line.charCodeAt(i) & 0xFF);
          finish(134);
        });
      });
    });
  }

  // The colormap of the editor running on the canvas, unsaved edits in:
  // {name, bytes}, or null.
  function snapshot() {
    var module = current && current.module;
    if (!module || !module._KitColormapSnapshot) return null;
    var at = module._KitColormapSnapshot();
    if (!at) return null;
    var size = module._KitColormapSnapshotBytes();
    return {name: module.UTF8ToString(module._KitColormapName()),
            bytes: module.HEAPU8.slice(at, at + size)};
  }

  function stop() {
    if (current) current.stop();
  }

  var kit = {tools: TOOLS.slice(), run: run, snapshot: snapshot, stop: stop};
  kit.ready = compile().then(function () { return kit; });
  window.kit = kit;
})();
