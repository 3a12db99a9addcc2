// The program's side of the page's workers: mixel's tables and lumbrel's
// levels handed to them and waited for, through Module.kitShare, which
// kit.js gives a run when the page has workers.
mergeInto(LibraryManager.library, {
  kit_web_share_tables: function (record, recordBytes, opacities, count) {
    var share = Module['kitShare'];
    if (!share) return 0;
    return share.handOut(HEAPU8.slice(record, record + recordBytes),
                         Array.from(HEAP32.subarray(opacities >> 2, (opacities >> 2) + count)));
  },

  kit_web_share_levels: function (record, recordBytes) {
    var share = Module['kitShare'];
    if (!share) return 0;
    return share.handOutLevels(HEAPU8.slice(record, record + recordBytes));
  },

  // Returns once every share is back (or one failed), the parts given to
  // place first; a run let go meanwhile never comes back.
  $KitCollect__deps: ['$KitPage'],
  $KitCollect: function (place) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['kitShare'].collect().then(function (parts) {
        if (KitPage.state().stopped) return;
        if (parts) place(parts);
        try {
          wakeUp(parts ? 1 : 0);
        } catch (e) {
          if (!(e && e.name === 'ExitStatus')) throw e;  // the program ended
        }
      });
    });
  },

  kit_web_shared_tables__deps: ['$KitCollect'],
  kit_web_shared_tables: function (tables) {
    return KitCollect(function (parts) {
      for (var i = 0, at = tables; i < parts.length; at += parts[i].length, i++) {
        HEAPU8.set(parts[i], at);
      }
    });
  },

  // Each part's columns (its colours) copied into every row of the levels.
  kit_web_shared_levels__deps: ['$KitCollect'],
  kit_web_shared_levels: function (levels) {
    return KitCollect(function (parts) {
      parts.forEach(function (part) {
        for (var row = 0; row < part.levels.length; row += 256) {
          HEAPU8.set(part.levels.subarray(row + part.first, row + part.end),
                     levels + row + part.first);
        }
      });
    });
  },
});
