// The program's side of the page's workers: mixel's tables handed to them
// and waited for, through Module.kitShare, which kit.js gives a run when the
// page has workers.
mergeInto(LibraryManager.library, {
  kit_web_share_tables: function (record, recordBytes, opacities, count) {
    var share = Module['kitShare'];
    if (!share) return 0;
    return share.handOut(HEAPU8.slice(record, record + recordBytes),
                         Array.from(HEAP32.subarray(opacities >> 2, (opacities >> 2) + count)));
  },

  // Returns once every share is back (or one failed); a run let go
  // meanwhile never comes back.
  kit_web_shared_tables__deps: ['$KitPage'],
  kit_web_shared_tables: function (tables) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['kitShare'].collect().then(function (parts) {
        if (KitPage.state().stopped) return;
        for (var i = 0, at = tables; parts && i < parts.length; at += parts[i].length, i++) {
          HEAPU8.set(parts[i], at);
        }
        try {
          wakeUp(parts ? 1 : 0);
        } catch (e) {
          if (!(e && e.name === 'ExitStatus')) throw e;  // the program ended
        }
      });
    });
  },
});
