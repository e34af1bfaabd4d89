/* Redraws a plot whenever its placeholder changes size (window resized, splitter moved), so the
   graphs always fill their containers. Written for the flot that Debian ships, whose own resize
   plug-in file is empty. */
(function ($) {
    function init(plot) {
        var observer = null;
        var width = 0;
        var height = 0;

        function redrawIfResized() {
            var placeholder = plot.getPlaceholder();
            var w = placeholder.width();
            var h = placeholder.height();
            if (w === 0 || h === 0 || (w === width && h === height))
                return;
            width = w;
            height = h;
            plot.resize();
            plot.setupGrid();
            plot.draw();
        }

        plot.hooks.bindEvents.push(function (plot) {
            var placeholder = plot.getPlaceholder();
            width = placeholder.width();
            height = placeholder.height();
            observer = new ResizeObserver(redrawIfResized);
            observer.observe(placeholder[0]);
        });

        plot.hooks.shutdown.push(function () {
            if (observer)
                observer.disconnect();
            observer = null;
        });
    }

    $.plot.plugins.push({ init: init, options: {}, name: "resize", version: "1.0" });
})(jQuery);
